#include "engine/nav/NavMeshSystem.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Assert.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"

namespace ash {

namespace {

constexpr int kMaxPath = 512;
constexpr int kMaxCorners = 128;
constexpr float kMaxAgentRadius = 2.0f;
// An agent whose path is shorter than this has arrived, even with a stopping distance of 0.
constexpr float kArrivalTolerance = 0.05f;

struct CrowdDeleter {
  void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};
struct QueryDeleter {
  void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string ParseSettings(const nlohmann::json& j, NavBakeSettings& s, LoadContext& ctx) {
  if (!j.is_object()) return detail::Expected("an object of bake settings", j);
  struct NumberKey {
    const char* name;
    float* value;
    float min;
  } numbers[] = {{"agentRadius", &s.agentRadius, 0.01f}, {"agentHeight", &s.agentHeight, 0.05f},
                 {"stepHeight", &s.stepHeight, 0.0f},    {"maxSlope", &s.maxSlope, 0.0f},
                 {"cellSize", &s.cellSize, 0.01f},       {"cellHeight", &s.cellHeight, 0.01f}};
  for (auto& [key, value] : j.items()) {
    ctx.field = "navigation." + key;
    bool known = false;
    for (auto& n : numbers) {
      if (key != n.name) continue;
      known = true;
      if (!value.is_number()) return detail::Expected("a number", value);
      float v = value.get<float>();
      if (!std::isfinite(v) || v < n.min) return "must be at least " + std::to_string(n.min);
      *n.value = v;
    }
    if (known) continue;
    if (key == "layers") {
      std::string err = FieldTraits<LayerMask>::FromJson(value, s.layers, ctx);
      if (!err.empty()) return err;
    } else if (key == "roots") {
      if (!value.is_array()) return detail::Expected("an array of object paths", value);
      s.roots.clear();
      for (auto& r : value) {
        if (!r.is_string()) return detail::Expected("an object path", r);
        s.roots.push_back(r.get<std::string>());
      }
    } else {
      return "unknown navigation setting (expected agentRadius, agentHeight, stepHeight, maxSlope, cellSize, "
             "cellHeight, layers, roots)";
    }
  }
  if (s.maxSlope > 89.0f) s.maxSlope = 89.0f;
  ctx.field = "navigation";
  return {};
}

}  // namespace

struct NavMeshSystem::Impl {
  NavBakeSettings settings;
  NavMeshPtr mesh;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
  dtQueryFilter filter;
  int polygons = 0;
  std::vector<NavMeshAgent*> agents;  // enabled agents, registration order

  // A bake made while a scene loads, waiting for that scene to become the live one.
  struct Pending {
    NavBakeSettings settings;
    NavMeshPtr mesh;
    std::vector<GameObject*> roots;
  };
  std::unique_ptr<Pending> pending;

  struct Cached {
    float speed, acceleration, radius, height;
  };

  void Install(NavMeshPtr m, const NavBakeSettings& s) {
    for (NavMeshAgent* a : agents) Unplace(*a);
    crowd.reset();
    query.reset();
    mesh = std::move(m);
    settings = s;
    polygons = 0;
    if (!mesh) return;
    const dtNavMesh* cm = mesh.get();
    for (int i = 0; i < cm->getMaxTiles(); ++i)
      if (const dtMeshTile* t = cm->getTile(i); t && t->header) polygons += t->header->polyCount;
    query.reset(dtAllocNavMeshQuery());
    query->init(mesh.get(), 4096);
    crowd.reset(dtAllocCrowd());
    crowd->init(kMaxAgents, kMaxAgentRadius, mesh.get());
    filter.setIncludeFlags(0xffff);
    filter.setExcludeFlags(0);
    for (NavMeshAgent* a : agents) Place(*a);
  }

  dtCrowdAgentParams ParamsOf(const NavMeshAgent& a) const {
    dtCrowdAgentParams p{};
    p.radius = std::clamp(a.radius, 0.01f, kMaxAgentRadius);
    p.height = std::max(a.height, 0.01f);
    p.maxAcceleration = std::max(a.acceleration, 0.0f);
    p.maxSpeed = std::max(a.speed, 0.0f);
    // Also the reach of separation; an agent that finds no neighbours is pushed by none.
    p.collisionQueryRange = a.avoidOthers ? p.radius * 4.0f : 0.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    // No velocity-obstacle avoidance: it treats the mesh's edges as obstacles and
    // brakes agents metres before a goal next to a wall. Agents keep apart by
    // separation, and the corridor keeps them on the mesh.
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    (a.avoidOthers ? DT_CROWD_SEPARATION : 0);
    p.obstacleAvoidanceType = 0;
    p.separationWeight = 2.0f;
    return p;
  }

  bool Nearest(Vec3 point, float reach, dtPolyRef* ref, Vec3* onMesh) const {
    if (!query || !Finite(point)) return false;
    // Widen the search until something is found: a target off the mesh still
    // belongs to the nearest part of it.
    for (float scale : {1.0f, 4.0f, 16.0f}) {
      float ext[3] = {reach * scale, reach * 2 * scale, reach * scale};
      float nearest[3];
      dtPolyRef r = 0;
      query->findNearestPoly(&point.x, ext, &filter, &r, nearest);
      if (r) {
        *ref = r;
        *onMesh = {nearest[0], nearest[1], nearest[2]};
        return true;
      }
    }
    return false;
  }

  void Place(NavMeshAgent& a) {
    if (!crowd || a.crowdIndex_ >= 0) return;
    Vec3 pos = a.transform().position() - Vec3{0, a.baseOffset, 0};
    dtPolyRef ref;
    Vec3 onMesh;
    if (!Nearest(pos, 2.0f, &ref, &onMesh)) {
      Log::Warning(
          Str("NavMeshAgent on '", a.gameObject().Path(), "' is not close enough to the navigation mesh"));
      return;
    }
    dtCrowdAgentParams p = ParamsOf(a);
    a.crowdIndex_ = crowd->addAgent(&onMesh.x, &p);
    if (a.crowdIndex_ < 0) {
      Log::Error(
          Str("NavMeshAgent on '", a.gameObject().Path(), "': the crowd is full (", kMaxAgents, " agents)"));
      return;
    }
    a.hasPath_ = false;
    a.arrived_ = false;
    a.velocity_ = {};
    Write(a, onMesh, 0);
  }

  void Unplace(NavMeshAgent& a) {
    if (crowd && a.crowdIndex_ >= 0) crowd->removeAgent(a.crowdIndex_);
    a.crowdIndex_ = -1;
    a.hasPath_ = false;
    a.arrived_ = false;
    a.velocity_ = {};
  }

  void Write(NavMeshAgent& a, Vec3 pos, float dt) {
    Transform& t = a.transform();
    t.SetPosition(pos + Vec3{0, a.baseOffset, 0});
    Vec3 flat{a.velocity_.x, 0, a.velocity_.z};
    if (a.updateRotation && dt > 0 && flat.SqrLength() > 0.01f * 0.01f) {
      Quat target = Quat::LookRotation(flat.Normalized());
      Quat current = t.rotation();
      float angle = Angle(current, target);
      float step = std::max(a.angularSpeed, 0.0f) * dt;
      t.SetRotation(angle <= step ? target : Quat::Slerp(current, target, step / angle));
    }
    a.writtenVersion_ = t.Version();
    a.writtenPosition_ = t.position();
  }

  // Straight-path length from the agent along polys to target; negative on failure.
  float StraightLength(Vec3 from, Vec3 to, const dtPolyRef* path, int npath) const {
    if (npath <= 0) return -1;
    float corners[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef refs[kMaxCorners];
    int n = 0;
    if (dtStatusFailed(
            query->findStraightPath(&from.x, &to.x, path, npath, corners, flags, refs, &n, kMaxCorners)))
      return -1;
    float length = 0;
    Vec3 prev = from;
    for (int i = 0; i < n; ++i) {
      Vec3 c{corners[3 * i], corners[3 * i + 1], corners[3 * i + 2]};
      length += Distance(prev, c);
      prev = c;
    }
    // More corners than fit: the rest of the way as the crow flies.
    if (n == kMaxCorners) length += Distance(prev, to);
    return length;
  }

  // Path between two mesh points; false when the start is off the mesh.
  bool FindPath(dtPolyRef startRef, Vec3 start, dtPolyRef endRef, Vec3 end, std::vector<dtPolyRef>& path,
                bool* partial) const {
    path.resize(kMaxPath);
    int n = 0;
    dtStatus st = query->findPath(startRef, endRef, &start.x, &end.x, &filter, path.data(), &n, kMaxPath);
    if (dtStatusFailed(st) || n == 0) return false;
    path.resize(n);
    *partial = (st & DT_PARTIAL_RESULT) != 0 || path.back() != endRef;
    return true;
  }

  // The arrival rule, in one place: within stopping distance (or a hair's breadth)
  // along the path. From then on the agent has arrived and reports a remaining
  // distance of at most its stopping distance, until it gets a new destination.
  static bool Arrives(float remaining, float stoppingDistance) {
    return remaining <= std::max(stoppingDistance, kArrivalTolerance);
  }

  float Remaining(const NavMeshAgent& a) const {
    if (!a.hasPath_ || a.crowdIndex_ < 0 || !crowd) return 0;
    if (a.remainingDirty_) {
      const dtCrowdAgent* ag = crowd->getAgent(a.crowdIndex_);
      Vec3 pos{ag->npos[0], ag->npos[1], ag->npos[2]};
      float len = -1;
      if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getPathCount() > 0) {
        len = StraightLength(pos, a.destination_, ag->corridor.getPath(), ag->corridor.getPathCount());
      } else {
        // The crowd is still planning: measure our own path.
        std::vector<dtPolyRef> path;
        bool partial = false;
        dtPolyRef end;
        Vec3 endPos;
        if (Nearest(a.destination_, 0.5f, &end, &endPos) &&
            FindPath(ag->corridor.getFirstPoly(), pos, end, a.destination_, path, &partial))
          len = StraightLength(pos, a.destination_, path.data(), int(path.size()));
      }
      a.remaining_ = len >= 0 ? len : Distance(pos, a.destination_);
      a.remainingDirty_ = false;
    }
    return a.arrived_ ? std::min(a.remaining_, std::max(a.stoppingDistance, 0.0f)) : a.remaining_;
  }
};

NavMeshSystem::NavMeshSystem(World& world) : world_(world), impl_(std::make_unique<Impl>()) {}

NavMeshSystem::~NavMeshSystem() {
  for (NavMeshAgent* a : impl_->agents) a->crowdIndex_ = -1;
}

bool NavMeshSystem::Bake(const NavBakeSettings& settings, std::string* error) {
  std::vector<GameObject*> roots;
  if (settings.roots.empty()) {
    roots = world_.Roots();
  } else {
    for (const std::string& path : settings.roots) {
      GameObject* o = world_.FindByPath(path);
      if (!o) {
        if (error) *error = "navigation root \"" + path + "\" names no object";
        return false;
      }
      roots.push_back(o);
    }
  }
  NavMeshPtr mesh = NavMeshBuilder::Build(NavMeshBuilder::Gather(roots, settings), settings, error);
  if (!mesh) return false;
  impl_->Install(std::move(mesh), settings);
  return true;
}

bool NavMeshSystem::HasMesh() const { return impl_->mesh != nullptr; }
const NavBakeSettings& NavMeshSystem::settings() const { return impl_->settings; }
int NavMeshSystem::PolygonCount() const { return impl_->polygons; }

bool NavMeshSystem::SamplePosition(Vec3 point, float maxDistance, Vec3* onMesh) const {
  if (!impl_->query || !Finite(point) || !(maxDistance >= 0)) return false;
  float ext[3] = {maxDistance, maxDistance, maxDistance};
  float nearest[3];
  dtPolyRef ref = 0;
  impl_->query->findNearestPoly(&point.x, ext, &impl_->filter, &ref, nearest);
  if (!ref) return false;
  Vec3 p{nearest[0], nearest[1], nearest[2]};
  if (Distance(p, point) > maxDistance) return false;
  if (onMesh) *onMesh = p;
  return true;
}

float NavMeshSystem::PathLength(Vec3 from, Vec3 to) const {
  dtPolyRef a, b;
  Vec3 pa, pb;
  if (!impl_->Nearest(from, 0.5f, &a, &pa) || !impl_->Nearest(to, 0.5f, &b, &pb)) return -1;
  std::vector<dtPolyRef> path;
  bool partial = false;
  if (!impl_->FindPath(a, pa, b, pb, path, &partial) || partial) return -1;
  return impl_->StraightLength(pa, pb, path.data(), int(path.size()));
}

void NavMeshSystem::Add(NavMeshAgent& agent) {
  if (std::find(impl_->agents.begin(), impl_->agents.end(), &agent) != impl_->agents.end()) return;
  impl_->agents.push_back(&agent);
  impl_->Place(agent);
}

void NavMeshSystem::Remove(NavMeshAgent& agent) {
  impl_->Unplace(agent);
  std::erase(impl_->agents, &agent);
}

bool NavMeshSystem::SetDestination(NavMeshAgent& agent, Vec3 target) {
  Impl& m = *impl_;
  if (!m.crowd || agent.crowdIndex_ < 0) {
    Log::Error(Str("SetDestination: the NavMeshAgent on '", agent.gameObject().Path(),
                   "' is not active on a navigation mesh"));
    return false;
  }
  if (!Finite(target)) {
    Log::Error(Str("SetDestination: non-finite destination for the NavMeshAgent on '",
                   agent.gameObject().Path(), "'"));
    return false;
  }
  dtPolyRef endRef;
  Vec3 end;
  if (!m.Nearest(target, 2.0f, &endRef, &end)) return false;
  const dtCrowdAgent* ag = m.crowd->getAgent(agent.crowdIndex_);
  Vec3 pos{ag->npos[0], ag->npos[1], ag->npos[2]};
  std::vector<dtPolyRef> path;
  bool partial = false;
  if (!m.FindPath(ag->corridor.getFirstPoly(), pos, endRef, end, path, &partial)) return false;
  if (partial) {
    // Unreachable: aim for the reachable point nearest to it.
    endRef = path.back();
    float closest[3];
    m.query->closestPointOnPoly(endRef, &end.x, closest, nullptr);
    end = {closest[0], closest[1], closest[2]};
  }
  // The same goal again (a chase calls this every frame): nothing to change.
  if (agent.hasPath_ && Distance(agent.destination_, end) < 1e-3f &&
      (agent.arrived_ || ag->targetState == DT_CROWDAGENT_TARGET_VALID))
    return true;
  // The whole path is already known, so hand it to the agent at once rather than
  // through the crowd's request queue: a request renewed every frame would only
  // ever get the queue's first, partial search.
  dtCrowdAgent* edit = m.crowd->getEditableAgent(agent.crowdIndex_);
  edit->corridor.setCorridor(&end.x, path.data(), int(path.size()));
  edit->targetRef = endRef;
  dtVcopy(edit->targetPos, &end.x);
  edit->targetState = DT_CROWDAGENT_TARGET_VALID;
  edit->targetReplan = false;
  edit->targetReplanTime = 0;
  edit->partial = false;
  edit->boundary.reset();
  agent.destination_ = end;
  agent.hasPath_ = true;
  float len = m.StraightLength(pos, end, path.data(), int(path.size()));
  agent.remaining_ = len >= 0 ? len : Distance(pos, end);
  agent.remainingDirty_ = false;
  agent.arrived_ = Impl::Arrives(agent.remaining_, agent.stoppingDistance);
  if (agent.arrived_) m.crowd->resetMoveTarget(agent.crowdIndex_);
  return true;
}

void NavMeshSystem::ResetPath(NavMeshAgent& agent) {
  if (impl_->crowd && agent.crowdIndex_ >= 0) impl_->crowd->resetMoveTarget(agent.crowdIndex_);
  agent.hasPath_ = false;
  agent.arrived_ = false;
}

bool NavMeshSystem::Warp(NavMeshAgent& agent, Vec3 position) {
  Impl& m = *impl_;
  if (!m.crowd || !agent.IsActiveAndEnabled()) return false;
  dtPolyRef ref;
  Vec3 onMesh;
  if (!m.Nearest(position - Vec3{0, agent.baseOffset, 0}, 2.0f, &ref, &onMesh)) return false;
  bool hadPath = agent.hasPath_;
  Vec3 destination = agent.destination_;
  m.Unplace(agent);
  agent.transform().SetPosition(onMesh + Vec3{0, agent.baseOffset, 0});
  m.Place(agent);
  if (agent.crowdIndex_ < 0) return false;
  if (hadPath) SetDestination(agent, destination);
  return true;
}

float NavMeshSystem::RemainingDistance(const NavMeshAgent& agent) const { return impl_->Remaining(agent); }

void NavMeshSystem::Step(FramePhase phase, World& world) {
  if (phase != FramePhase::Agents) return;
  Impl& m = *impl_;
  if (!m.crowd) return;
  const float dt = world.time().deltaTime;
  // Copy: warping re-places agents.
  std::vector<NavMeshAgent*> agents = m.agents;
  for (NavMeshAgent* a : agents) {
    if (a->crowdIndex_ < 0) continue;
    // Moved by game code since our last write: follow it.
    if (a->transform().Version() != a->writtenVersion_) {
      Vec3 now = a->transform().position();
      if (Distance(now, a->writtenPosition_) > 1e-3f)
        Warp(*a, now);
      else
        a->writtenVersion_ = a->transform().Version();
    }
    if (a->crowdIndex_ < 0) continue;
    const dtCrowdAgent* ag = m.crowd->getAgent(a->crowdIndex_);
    dtCrowdAgentParams p = m.ParamsOf(*a);
    if (p.maxSpeed != ag->params.maxSpeed || p.maxAcceleration != ag->params.maxAcceleration ||
        p.radius != ag->params.radius || p.height != ag->params.height ||
        p.updateFlags != ag->params.updateFlags)
      m.crowd->updateAgentParameters(a->crowdIndex_, &p);
  }
  if (!(dt > 0)) return;
  m.crowd->update(dt, nullptr);
  for (NavMeshAgent* a : agents) {
    if (a->crowdIndex_ < 0) continue;
    const dtCrowdAgent* ag = m.crowd->getAgent(a->crowdIndex_);
    a->velocity_ = {ag->vel[0], ag->vel[1], ag->vel[2]};
    a->remainingDirty_ = true;
    if (a->hasPath_ && !a->arrived_ && Impl::Arrives(m.Remaining(*a), a->stoppingDistance)) {
      a->arrived_ = true;
      m.crowd->resetMoveTarget(a->crowdIndex_);
    }
    m.Write(*a, {ag->npos[0], ag->npos[1], ag->npos[2]}, dt);
  }
}

std::string NavMeshSystem::OnSceneLoaded(World& world) {
  std::unique_ptr<Impl::Pending> pending = std::move(impl_->pending);
  // Only a bake made for exactly this scene's objects is taken (a failed load
  // leaves its bake behind).
  if (pending && pending->roots == world.Roots()) impl_->Install(std::move(pending->mesh), pending->settings);
  return {};
}

void NavMeshSystem::OnSceneUnloading(World&) { impl_->Install(nullptr, NavBakeSettings{}); }

// The scene section bakes while the scene loads; the mesh waits for the scene.
std::string NavMeshSystem::ReadSceneSection(World& world, const nlohmann::json& j, LoadContext& ctx) {
  NavMeshSystem* nav = world.GetSystem<NavMeshSystem>();
  ASH_ASSERT(nav, "NavMeshSystem is missing from the engine's system list");
  NavBakeSettings settings;
  std::string err = ParseSettings(j, settings, ctx);
  if (!err.empty()) return err;
  std::vector<GameObject*> roots = ctx.roots ? *ctx.roots : world.Roots();
  std::vector<GameObject*> bakeRoots;
  if (settings.roots.empty()) {
    bakeRoots = roots;
  } else {
    ctx.field = "navigation.roots";
    for (const std::string& path : settings.roots) {
      GameObject* o = detail::ResolvePath(ctx, world, path);
      if (!o) return "\"" + path + "\" names no object";
      bakeRoots.push_back(o);
    }
    ctx.field = "navigation";
  }
  NavMeshPtr mesh = NavMeshBuilder::Build(NavMeshBuilder::Gather(bakeRoots, settings), settings, &err);
  if (!mesh) return err;
  nav->impl_->pending =
      std::make_unique<Impl::Pending>(Impl::Pending{settings, std::move(mesh), std::move(roots)});
  return {};
}

}  // namespace ash
