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
#include "engine/nav/NavNearest.h"

namespace ash {

namespace {

constexpr int kMaxPath = 512;
constexpr int kMaxCorners = 128;
constexpr float kMaxAgentRadius = 2.0f;
// The crowd's neighbour grid has cells of three times the radius it is made with. Cells
// sized for the largest agent hold dozens of people-sized ones in a dense crowd, and
// every neighbour query walks them all; cells sized for a person keep it to a few.
// Larger agents still find theirs: a query covers every cell its range overlaps.
constexpr float kGridAgentRadius = 0.5f;
// Agents within this many radii of one another are neighbours: they keep apart and
// settle meetings. Every neighbour costs each frame, and a dense crowd has many.
constexpr float kNeighbourReach = 3.0f;
// An agent whose path is shorter than this has arrived, even with a stopping distance of 0.
constexpr float kArrivalTolerance = 0.05f;
// Braking brings the speed to 0 at the stopping distance itself, so an agent that a
// neighbour holds back could hover a float's rounding short of it for good.
constexpr float kArrivalSlack = 0.001f;
// A goal that moves (a chase) is slid along the mesh's surface, which needs no search;
// a full search is made at most every kReplanInterval seconds per agent, and at most
// kPlansPerFrame of them per frame in all (the rest wait in the crowd's own queue).
constexpr float kReplanInterval = 0.5f;
constexpr int kPlansPerFrame = 8;
// Two agents closer than their radii plus this, each heading for the other, settle
// who gives way (in practice sooner: the crowd reports neighbours within kNeighbourReach radii).
constexpr float kYieldReach = 2.5f;
constexpr float kYieldMaxTime = 4.0f;  // seconds; then it goes on regardless
// An arrived agent pushed further than this beyond its stopping distance walks back.
constexpr float kPushedTolerance = 0.25f;
// Each walking agent looks for a shortcut to the corner after its next one every this
// many frames, the agents spread over the frames.
constexpr int kShortcutEvery = 6;

float Distance2D(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string ParseSettings(const nlohmann::json& j, NavBakeSettings& s, LoadContext& ctx) {
  if (!j.is_object()) return detail::Expected("an object of bake settings", j);
  struct NumberKey {
    const char* name;
    float* value;
    float min, max;  // metres, except maxSlope in degrees
  } numbers[] = {{"agentRadius", &s.agentRadius, 0.01f, 10}, {"agentHeight", &s.agentHeight, 0.05f, 20},
                 {"stepHeight", &s.stepHeight, 0.0f, 10},    {"maxSlope", &s.maxSlope, 0.0f, 90},
                 {"cellSize", &s.cellSize, 0.01f, 10},       {"cellHeight", &s.cellHeight, 0.01f, 10}};
  for (auto& [key, value] : j.items()) {
    ctx.field = "navigation." + key;
    bool known = false;
    for (auto& n : numbers) {
      if (key != n.name) continue;
      known = true;
      float v;
      if (std::string err = detail::ReadFloat(value, v); !err.empty()) return err;
      if (v < n.min) return "must be at least " + std::to_string(n.min);
      if (v > n.max) return "must be at most " + std::to_string(n.max);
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
  struct CrowdDeleter {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
  };
  struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
  };

  NavBakeSettings settings;
  NavMeshPtr mesh;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
  dtQueryFilter filter;
  int polygons = 0;
  std::vector<NavMeshAgent*> agents;  // enabled agents, registration order
  std::vector<NavMeshAgent*> byIndex = std::vector<NavMeshAgent*>(kMaxAgents, nullptr);
  // By crowd index, for SettleMeetings: what it reads of each agent and its neighbours,
  // side by side; a crowd agent is hundreds of bytes, and reading a dense crowd's from
  // all over them was a large part of its step.
  struct Meeting {
    Vec3 heading;  // zero for an agent that is not walking
    Vec3 position;
    float radius;
  };
  std::vector<Meeting> meetings = std::vector<Meeting>(kMaxAgents);
  int plansLeft = kPlansPerFrame;  // full path searches left this frame
  uint64_t frames = 0;             // crowd updates so far
  int64_t searches = 0;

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
    crowd->init(kMaxAgents, kGridAgentRadius, mesh.get());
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
    p.collisionQueryRange = a.avoidOthers ? p.radius * kNeighbourReach : 0.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    // No velocity-obstacle avoidance: it treats the mesh's edges as obstacles and
    // brakes agents metres before a goal next to a wall. Agents keep apart by
    // separation, and the corridor keeps them on the mesh.
    // The crowd's shortcut by sight would cast a ray for every agent every frame; Step
    // casts them on a budget instead (kShortcutEvery).
    p.updateFlags =
        DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO | (a.avoidOthers ? DT_CROWD_SEPARATION : 0);
    p.obstacleAvoidanceType = 0;
    p.separationWeight = 2.0f;
    return p;
  }

  bool Nearest(Vec3 point, float reach, dtPolyRef* ref, Vec3* onMesh) const {
    return query && NearestPoly(*query, filter, point, reach, ref, onMesh);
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
    byIndex[a.crowdIndex_] = &a;
    a.hasPath_ = false;
    a.arrived_ = false;
    a.yieldTo_ = -1;
    a.velocity_ = {};
    Write(a, onMesh, 0);
  }

  void Unplace(NavMeshAgent& a) {
    if (crowd && a.crowdIndex_ >= 0) crowd->removeAgent(a.crowdIndex_);
    if (a.crowdIndex_ >= 0) byIndex[a.crowdIndex_] = nullptr;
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
      Vec3 dir = flat.Normalized();
      Quat current = t.rotation();
      const Vec3 facing = current * Vec3{0, 0, 1};
      const float cosTurn = Dot(facing, dir);
      // Walking straight on (most frames): already facing its motion.
      if (cosTurn > 0.999999f) {
        a.writtenVersion_ = t.Version();
        a.writtenPosition_ = t.position();
        return;
      }
      float step = std::max(a.angularSpeed, 0.0f) * dt;
      if (std::abs(current.x) < 1e-6f && std::abs(current.z) < 1e-6f) {
        // Upright, as the agent's own turns leave it: the same arc as the blend below,
        // turned about y with one sine and cosine (a crowd turns every frame).
        const float half = std::min(step, 180.0f) * (3.14159265f / 360);
        const float sinHalf = std::sin(half), cosHalf = std::cos(half);
        if (cosTurn >= 1 - 2 * sinHalf * sinHalf) {  // within this frame's turn: face dir
          const float c = std::sqrt(std::max(0.0f, (1 + dir.z) / 2));
          const float s = std::copysign(std::sqrt(std::max(0.0f, (1 - dir.z) / 2)), dir.x);
          t.SetRotation({0, s, 0, c});
        } else {
          const float side = dir.x * facing.z - dir.z * facing.x >= 0 ? sinHalf : -sinHalf;
          t.SetRotation(
              {0, current.y * cosHalf + current.w * side, 0, current.w * cosHalf - current.y * side});
        }
      } else {
        Quat target = Quat::LookRotation(dir);
        float angle = Angle(current, target);
        t.SetRotation(angle <= step ? target : Quat::Slerp(current, target, step / angle));
      }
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
    return remaining <= std::max(stoppingDistance, kArrivalTolerance) + kArrivalSlack;
  }

  // Path length left from the agent's position. The crowd's corners give it without
  // a query once they reach the end, and a lower bound before that (*exact false);
  // while the crowd still searches, as the crow flies.
  float CornerLength(const NavMeshAgent& a, bool* exact) const {
    const dtCrowdAgent* ag = crowd->getAgent(a.crowdIndex_);
    Vec3 pos{ag->npos[0], ag->npos[1], ag->npos[2]};
    *exact = true;
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->corridor.getPathCount() == 0)
      return Distance(pos, a.destination_);
    const int n = ag->ncorners;
    float length = 0;
    Vec3 prev = pos;
    for (int i = 0; i < n; ++i) {
      Vec3 c{ag->cornerVerts[3 * i], ag->cornerVerts[3 * i + 1], ag->cornerVerts[3 * i + 2]};
      length += Distance(prev, c);
      prev = c;
    }
    *exact = n > 0 && (ag->cornerFlags[n - 1] & DT_STRAIGHTPATH_END);
    return length;
  }

  float PathLeft(const NavMeshAgent& a) const {
    bool exact = false;
    float bound = CornerLength(a, &exact);
    if (exact) return bound;
    const dtCrowdAgent* ag = crowd->getAgent(a.crowdIndex_);
    Vec3 pos{ag->npos[0], ag->npos[1], ag->npos[2]};
    float len = StraightLength(pos, a.destination_, ag->corridor.getPath(), ag->corridor.getPathCount());
    return len >= 0 ? len : Distance(pos, a.destination_);
  }

  // PathLeft, or any value above limit when the path is surely longer than that: the
  // frame's checks need no full straight path while the end is far.
  float PathLeftUpTo(const NavMeshAgent& a, float limit) const {
    bool exact = false;
    float bound = CornerLength(a, &exact);
    return exact || bound > limit ? bound : PathLeft(a);
  }

  float Remaining(const NavMeshAgent& a) const {
    if (!a.hasPath_ || a.crowdIndex_ < 0 || !crowd) return 0;
    if (a.remainingDirty_) {
      a.remaining_ = PathLeft(a);
      a.remainingDirty_ = false;
    }
    return a.arrived_ ? std::min(a.remaining_, std::max(a.stoppingDistance, 0.0f)) : a.remaining_;
  }

  // Hands a known path to the agent at once rather than through the crowd's request
  // queue: a request renewed every frame would only ever get the queue's first,
  // partial search.
  void SetCorridor(NavMeshAgent& a, dtPolyRef endRef, Vec3 end, const dtPolyRef* path, int npath) {
    dtCrowdAgent* edit = crowd->getEditableAgent(a.crowdIndex_);
    edit->corridor.setCorridor(&end.x, path, npath);
    edit->targetRef = endRef;
    dtVcopy(edit->targetPos, &end.x);
    edit->targetState = DT_CROWDAGENT_TARGET_VALID;
    edit->targetPathqRef = DT_PATHQ_INVALID;
    edit->targetReplan = false;
    edit->targetReplanTime = 0;
    edit->partial = false;
    edit->ncorners = 0;  // stale until the next update
    a.remainingDirty_ = true;
  }

  // A full search from the agent to its goal; over this frame's budget the crowd's
  // queue does it over the next frames. An unreachable goal becomes the reachable
  // point nearest to it.
  bool Plan(NavMeshAgent& a) {
    const dtCrowdAgent* ag = crowd->getAgent(a.crowdIndex_);
    dtPolyRef endRef = dtPolyRef(a.goalRef_);
    Vec3 end = a.goal_;
    a.planAge_ = 0;
    a.planStale_ = false;
    a.remainingDirty_ = true;
    ++searches;
    if (plansLeft <= 0) {
      crowd->requestMoveTarget(a.crowdIndex_, endRef, &end.x);
      a.destination_ = end;
      return true;
    }
    --plansLeft;
    Vec3 pos{ag->npos[0], ag->npos[1], ag->npos[2]};
    std::vector<dtPolyRef> path;
    bool partial = false;
    if (!FindPath(ag->corridor.getFirstPoly(), pos, endRef, end, path, &partial)) return false;
    if (partial) {
      endRef = path.back();
      float closest[3];
      query->closestPointOnPoly(endRef, &end.x, closest, nullptr);
      end = {closest[0], closest[1], closest[2]};
    }
    SetCorridor(a, endRef, end, path.data(), int(path.size()));
    a.destination_ = end;
    return true;
  }

  // Slides the end of the agent's path to its moved goal over the mesh's surface, as
  // a chased target moves: no search. False when the surface does not lead there.
  bool SlideGoal(NavMeshAgent& a) {
    dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex_);
    if (ag->corridor.getPathCount() == 0 ||
        (ag->targetState != DT_CROWDAGENT_TARGET_VALID && ag->targetState != DT_CROWDAGENT_TARGET_NONE))
      return false;
    if (!ag->corridor.moveTargetPosition(&a.goal_.x, query.get(), &filter)) return false;
    const float* t = ag->corridor.getTarget();
    if (ag->corridor.getLastPoly() != dtPolyRef(a.goalRef_) ||
        Distance2D({t[0], t[1], t[2]}, a.goal_) > 1e-3f)
      return false;
    ag->targetRef = ag->corridor.getLastPoly();
    dtVcopy(ag->targetPos, &a.goal_.x);
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    ag->targetReplan = false;
    ag->partial = false;
    ag->ncorners = 0;
    a.destination_ = a.goal_;
    a.planStale_ = true;
    a.remainingDirty_ = true;
    return true;
  }

  // Unit heading toward the agent's next corner, flat; zero without one.
  Vec3 Heading(const dtCrowdAgent* ag) const {
    if (ag->ncorners <= 0) return {};
    Vec3 d{ag->cornerVerts[0] - ag->npos[0], 0, ag->cornerVerts[2] - ag->npos[2]};
    float len = d.Length();
    return len > 1e-4f ? d * (1 / len) : Vec3{};
  }

  bool Walking(const NavMeshAgent& a) const { return a.hasPath_ && !a.arrived_ && a.yieldTo_ < 0; }

  // Notes what SettleMeetings reads of an agent, once a frame before it runs.
  void NoteForMeetings(const NavMeshAgent& a) {
    const dtCrowdAgent* ag = crowd->getAgent(a.crowdIndex_);
    meetings[a.crowdIndex_] = {
        Walking(a) ? Heading(ag) : Vec3{}, {ag->npos[0], ag->npos[1], ag->npos[2]}, ag->params.radius};
  }

  // Head-on meetings: of two walking agents heading for each other, the one placed
  // later gives way (any order would do; this one is deterministic). It steps off the other's line (backing
  // away first where the mesh leaves no room beside it, as in a narrow doorway) and waits until the other has
  // gone by, then plans its way again.
  void SettleMeetings() {
    for (NavMeshAgent* a : agents) {
      if (a->crowdIndex_ < 0 || !Walking(*a) || !a->avoidOthers) continue;
      const dtCrowdAgent* ag = crowd->getAgent(a->crowdIndex_);
      const Meeting& ma = meetings[a->crowdIndex_];
      Vec3 da = ma.heading;
      if (da.SqrLength() == 0) continue;
      for (int k = 0; k < ag->nneis; ++k) {
        // A zero heading also stands for a neighbour that is not walking.
        const int idx = ag->neis[k].idx;
        const Meeting& mb = meetings[idx];
        Vec3 db = mb.heading;
        NavMeshAgent* b = byIndex[idx];
        if (!b || db.SqrLength() == 0) continue;
        Vec3 rel{mb.position.x - ma.position.x, 0, mb.position.z - ma.position.z};
        float d = rel.Length();
        float reach = ma.radius + mb.radius;
        if (d < 1e-4f || d > reach + kYieldReach) continue;
        Vec3 dir = rel * (1 / d);
        if (Dot(da, dir) < 0.8f || Dot(db, dir) > -0.8f) continue;
        float offLine = std::abs(da.x * rel.z - da.z * rel.x);
        if (offLine > reach) continue;
        // One that keeps its line whatever it meets is always given way to.
        NavMeshAgent* yielder = !b->avoidOthers || a->crowdIndex_ > b->crowdIndex_ ? a : b;
        NavMeshAgent* other = yielder == a ? b : a;
        yielder->yieldTo_ = other->crowdIndex_;
        meetings[yielder->crowdIndex_].heading = {};
        yielder->yieldTime_ = 0;
        yielder->yieldAimedAt_ = 0;
        break;
      }
    }
  }

  // One frame of giving way: steer aside, or end it once the other has passed.
  void GiveWay(NavMeshAgent& y, float dt) {
    y.yieldTime_ += dt;
    NavMeshAgent* o = byIndex[y.yieldTo_];
    const dtCrowdAgent* yg = crowd->getAgent(y.crowdIndex_);
    Vec3 py{yg->npos[0], yg->npos[1], yg->npos[2]};
    bool done = !o || !o->hasPath_ || o->arrived_ || y.yieldTime_ > kYieldMaxTime;
    Vec3 dirO, rel;
    float reach = 0;
    if (!done) {
      const dtCrowdAgent* og = crowd->getAgent(o->crowdIndex_);
      dirO = Heading(og);
      if (dirO.SqrLength() == 0) {
        // The other has just been given a new path: its velocity says where it goes.
        Vec3 v{og->vel[0], 0, og->vel[2]};
        if (v.Length() < 1e-3f) return;
        dirO = v.Normalized();
      }
      rel = {py.x - og->npos[0], 0, py.z - og->npos[2]};  // from the other to the yielder
      reach = yg->params.radius + og->params.radius;
      done = Dot(dirO, rel) < 0 || rel.Length() > reach + kYieldReach + 1.0f;
    }
    if (done) {
      y.yieldTo_ = -1;
      y.arrived_ = false;
      Plan(y);
      return;
    }
    // The step aside is re-aimed ten times a second, not every frame.
    if (y.yieldTime_ > dt && y.yieldTime_ - y.yieldAimedAt_ < 0.1f) return;
    y.yieldAimedAt_ = y.yieldTime_;
    Vec3 perp = rel - dirO * Dot(rel, dirO);
    float off = perp.Length();
    Vec3 side = off > 0.05f ? perp * (1 / off) : Vec3{dirO.z, 0, -dirO.x};
    const float clear = reach + 0.15f;
    Vec3 aside = py;
    // Still apart: step aside while going on; close: back away too, which gets it out
    // of a doorway too narrow to step aside in.
    const float along = rel.Length() > reach + 0.4f ? -0.3f : 0.6f;
    if (off < clear) aside = py + side * (clear - off + 0.1f) + dirO * along;
    float result[3];
    dtPolyRef visited[16];
    int nvisited = 0;
    if (dtStatusFailed(query->moveAlongSurface(yg->corridor.getFirstPoly(), &py.x, &aside.x, &filter, result,
                                               visited, &nvisited, 16)) ||
        nvisited == 0)
      return;
    SetCorridor(y, visited[nvisited - 1], {result[0], result[1], result[2]}, visited, nvisited);
  }

  // Top speed that still stops at the stopping distance, braking at the agent's
  // acceleration: v = sqrt(2 a d) over the distance d left to the stopping point.
  float BrakingSpeed(const NavMeshAgent& a, const dtCrowdAgentParams& p) const {
    if (!a.hasPath_ || a.arrived_ || a.yieldTo_ >= 0) return p.maxSpeed;
    const float stop = std::max(a.stoppingDistance, 0.0f);
    const float needed = p.maxAcceleration > 0 ? p.maxSpeed * p.maxSpeed / (2 * p.maxAcceleration) : 0;
    float left = PathLeftUpTo(a, stop + needed + 0.1f) - stop;
    return std::min(p.maxSpeed, std::sqrt(2 * p.maxAcceleration * std::max(left, 0.0f)));
  }

  // Height of the mesh's detail surface under the agent (stairs are walked step by
  // step, not along the polygon's slope). The crowd's own move has set it, unless the
  // agent ended on its polygon's edge, outside it by a rounding: there the crowd's height
  // query fails and keeps last frame's height, and the polygon's nearest point gives it.
  // Asking the mesh again for every agent cost a crowd 4% of its step.
  float SurfaceHeight(const dtCrowdAgent* ag) const {
    const dtPolyRef ref = ag->corridor.getFirstPoly();
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (!ref || dtStatusFailed(mesh->getTileAndPolyByRef(ref, &tile, &poly)) ||
        poly->getType() != DT_POLYTYPE_GROUND)
      return ag->npos[1];
    float verts[DT_VERTS_PER_POLYGON * 3];
    for (int i = 0; i < poly->vertCount; ++i) dtVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
    if (dtPointInPolygon(ag->npos, verts, poly->vertCount)) return ag->npos[1];
    float closest[3];
    if (dtStatusSucceed(query->closestPointOnPoly(ref, ag->npos, closest, nullptr))) return closest[1];
    return ag->npos[1];
  }
};

NavMeshSystem::NavMeshSystem(World& world) : world_(world), impl_(std::make_unique<Impl>()) {}

NavMeshSystem::~NavMeshSystem() {
  for (NavMeshAgent* a : impl_->agents) a->crowdIndex_ = -1;
}

Result<> NavMeshSystem::Bake(const NavBakeSettings& settings) {
  std::vector<GameObject*> roots;
  if (settings.roots.empty()) {
    roots = world_.Roots();
  } else {
    for (const std::string& path : settings.roots) {
      GameObject* o = world_.FindByPath(path);
      if (!o) return Fail("navigation root \"" + path + "\" names no object");
      roots.push_back(o);
    }
  }
  Result<NavMeshPtr> mesh = NavMeshBuilder::Build(NavMeshBuilder::Gather(roots, settings), settings);
  if (!mesh) return Fail(mesh.error());
  impl_->Install(std::move(*mesh), settings);
  return Ok();
}

bool NavMeshSystem::HasMesh() const { return impl_->mesh != nullptr; }
const NavBakeSettings& NavMeshSystem::settings() const { return impl_->settings; }
int NavMeshSystem::PolygonCount() const { return impl_->polygons; }
int64_t NavMeshSystem::PathSearchCount() const { return impl_->searches; }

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
  // The same goal again (a chase calls this every frame): nothing to change.
  if (agent.hasPath_ && dtPolyRef(agent.goalRef_) == endRef && Distance(agent.goal_, end) < 1e-3f &&
      ag->targetState != DT_CROWDAGENT_TARGET_FAILED)
    return true;
  const bool hadPath = agent.hasPath_;
  agent.goalRef_ = endRef;
  agent.goal_ = end;
  agent.hasPath_ = true;
  agent.arrived_ = false;
  // Giving way: the way to the new goal is planned once the other has passed.
  if (agent.yieldTo_ >= 0) {
    agent.destination_ = end;
    return true;
  }
  if (!(hadPath && agent.planAge_ < kReplanInterval && m.SlideGoal(agent)) && !m.Plan(agent)) {
    agent.hasPath_ = false;
    return false;
  }
  agent.arrived_ = Impl::Arrives(m.Remaining(agent), agent.stoppingDistance);
  if (agent.arrived_) m.crowd->resetMoveTarget(agent.crowdIndex_);
  return true;
}

void NavMeshSystem::ResetPath(NavMeshAgent& agent) {
  if (impl_->crowd && agent.crowdIndex_ >= 0) impl_->crowd->resetMoveTarget(agent.crowdIndex_);
  agent.hasPath_ = false;
  agent.arrived_ = false;
  agent.yieldTo_ = -1;
}

bool NavMeshSystem::Warp(NavMeshAgent& agent, Vec3 position) {
  Impl& m = *impl_;
  if (!m.crowd || !agent.IsActiveAndEnabled()) return false;
  dtPolyRef ref;
  Vec3 onMesh;
  if (!m.Nearest(position - Vec3{0, agent.baseOffset, 0}, 2.0f, &ref, &onMesh)) return false;
  bool hadPath = agent.hasPath_;
  Vec3 goal = agent.goal_;
  m.Unplace(agent);
  agent.transform().SetPosition(onMesh + Vec3{0, agent.baseOffset, 0});
  m.Place(agent);
  if (agent.crowdIndex_ < 0) return false;
  if (hadPath) SetDestination(agent, goal);
  return true;
}

float NavMeshSystem::RemainingDistance(const NavMeshAgent& agent) const { return impl_->Remaining(agent); }

std::vector<Vec3> NavMeshSystem::Corners(const NavMeshAgent& agent) const {
  const Impl& m = *impl_;
  std::vector<Vec3> out;
  if (!agent.hasPath_ || agent.arrived_ || agent.crowdIndex_ < 0 || !m.crowd) return out;
  const dtCrowdAgent* ag = m.crowd->getAgent(agent.crowdIndex_);
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->corridor.getPathCount() == 0) {
    out.push_back(agent.destination_);  // still being searched: straight at it
    return out;
  }
  float corners[kMaxCorners * 3];
  unsigned char flags[kMaxCorners];
  dtPolyRef refs[kMaxCorners];
  int n = 0;
  m.query->findStraightPath(ag->npos, &agent.destination_.x, ag->corridor.getPath(),
                            ag->corridor.getPathCount(), corners, flags, refs, &n, kMaxCorners);
  // The first point is the agent's own position.
  for (int i = 1; i < n; ++i) out.push_back({corners[3 * i], corners[3 * i + 1], corners[3 * i + 2]});
  return out;
}

void NavMeshSystem::Step(FramePhase phase, World& world) {
  if (phase != FramePhase::Agents) return;
  Impl& m = *impl_;
  if (!m.crowd) return;
  const float dt = world.time().deltaTime;
  // Copy: warping re-places agents. A warp changes only that agent, so the meeting
  // notes are taken in the same pass.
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
    if (dt > 0 && a->crowdIndex_ >= 0) m.NoteForMeetings(*a);
  }
  if (dt > 0) m.SettleMeetings();
  // One pass: giving way and replanning change only the agent's own path, which its
  // parameters then follow.
  for (NavMeshAgent* a : agents) {
    if (a->crowdIndex_ < 0) continue;
    if (dt > 0) {
      a->planAge_ += dt;
      if (a->yieldTo_ >= 0)
        m.GiveWay(*a, dt);
      else if (m.Walking(*a) && a->planStale_ && a->planAge_ >= kReplanInterval && m.plansLeft > 0)
        m.Plan(*a);
    }
    const dtCrowdAgent* ag = m.crowd->getAgent(a->crowdIndex_);
    dtCrowdAgentParams p = m.ParamsOf(*a);
    p.maxSpeed = m.BrakingSpeed(*a, p);
    if (p.maxSpeed != ag->params.maxSpeed || p.maxAcceleration != ag->params.maxAcceleration ||
        p.radius != ag->params.radius || p.height != ag->params.height ||
        p.updateFlags != ag->params.updateFlags || p.collisionQueryRange != ag->params.collisionQueryRange)
      m.crowd->updateAgentParameters(a->crowdIndex_, &p);
  }
  m.plansLeft = kPlansPerFrame;
  if (!(dt > 0)) return;
  m.crowd->update(dt, nullptr);
  ++m.frames;
  for (NavMeshAgent* a : agents) {
    if (a->crowdIndex_ < 0) continue;
    const dtCrowdAgent* ag = m.crowd->getAgent(a->crowdIndex_);
    a->velocity_ = {ag->vel[0], ag->vel[1], ag->vel[2]};
    a->remainingDirty_ = true;
    Vec3 pos{ag->npos[0], m.SurfaceHeight(ag), ag->npos[2]};
    if (m.Walking(*a) &&
        Impl::Arrives(m.PathLeftUpTo(*a, std::max(a->stoppingDistance, kArrivalTolerance) + 0.1f),
                      a->stoppingDistance)) {
      a->arrived_ = true;
      m.crowd->resetMoveTarget(a->crowdIndex_);
    } else if (m.Walking(*a) && ag->ncorners > 0 &&
               (m.frames + uint64_t(a->crowdIndex_)) % kShortcutEvery == 0) {
      const float* next = &ag->cornerVerts[std::min(1, ag->ncorners - 1) * 3];
      m.crowd->getEditableAgent(a->crowdIndex_)
          ->corridor.optimizePathVisibility(next, ag->params.pathOptimizationRange, m.query.get(), &m.filter);
    } else if (a->hasPath_ && a->arrived_ &&
               Distance2D(pos, a->destination_) > std::max(a->stoppingDistance, 0.0f) + kPushedTolerance) {
      // Pushed off its arrival point by another agent: back to it.
      a->arrived_ = false;
      m.Plan(*a);
    }
    m.Write(*a, pos, dt);
  }
}

void NavMeshSystem::OnSceneLoaded(World& world) {
  std::unique_ptr<Impl::Pending> pending = std::move(impl_->pending);
  // Only a bake made for exactly this scene's objects is taken (a failed load
  // leaves its bake behind).
  if (pending && pending->roots == world.Roots()) impl_->Install(std::move(pending->mesh), pending->settings);
}

void NavMeshSystem::OnSceneUnloading(World&) { impl_->Install(nullptr, NavBakeSettings{}); }

// The scene section bakes while the scene loads; the mesh waits for the scene.
Result<> NavMeshSystem::ReadSceneSection(World& world, const nlohmann::json& j, LoadContext& ctx) {
  NavMeshSystem* nav = world.GetSystem<NavMeshSystem>();
  ASH_ASSERT(nav, "NavMeshSystem is missing from the engine's system list");
  NavBakeSettings settings;
  std::string err = ParseSettings(j, settings, ctx);
  if (!err.empty()) return Fail(err);
  std::vector<GameObject*> roots = ctx.roots ? *ctx.roots : world.Roots();
  std::vector<GameObject*> bakeRoots;
  if (settings.roots.empty()) {
    bakeRoots = roots;
  } else {
    ctx.field = "navigation.roots";
    for (const std::string& path : settings.roots) {
      GameObject* o = detail::ResolvePath(ctx, world, path);
      if (!o) return Fail("\"" + path + "\" names no object");
      bakeRoots.push_back(o);
    }
    ctx.field = "navigation";
  }
  Result<NavMeshPtr> mesh = NavMeshBuilder::Build(NavMeshBuilder::Gather(bakeRoots, settings), settings);
  if (!mesh) return Fail(mesh.error());
  nav->impl_->pending =
      std::make_unique<Impl::Pending>(Impl::Pending{settings, std::move(*mesh), std::move(roots)});
  return Ok();
}

}  // namespace ash
