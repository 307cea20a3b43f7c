#include "app/RouteWalker.h"

#include <algorithm>
#include <cmath>

#include "app/RouteFingers.h"
#include "app/RouteGeometry.h"
#include "app/RouteSight.h"
#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavPathFinder.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"

namespace ash {

using namespace route;

namespace {
constexpr double kReplanEvery = 0.5;   // seconds
constexpr double kStuckSeconds = 3;    // no headway for this long: stuck
constexpr double kDoorAimSeconds = 4;  // to bring a door under the centre ray
constexpr float kDoorProbe = 1.1f;     // metres ahead in which a closed door is in the way
constexpr float kArrived = 0.3f;       // flat metres from the end of the path
constexpr float kRoundOpenDoor = 2;    // metres more a way round an open door's leaf may take
constexpr float kSharpTurn = 0.5f;     // cosine of the turn at a corner beyond which it is sharp
}  // namespace

RouteWalker::RouteWalker(World& world, const RouteSetup& setup, RouteFingers& fingers, RouteSight& sight,
                         Fail fail)
    : world_(world), setup_(setup), fingers_(fingers), sight_(sight), fail_(std::move(fail)) {}
RouteWalker::~RouteWalker() = default;

void RouteWalker::NewWalk(double now) { NewGoal(now); }

void RouteWalker::NewGoal(double now) {
  standFound_ = false;
  badStands_.clear();
  door_ = {};
  doorTries_ = 0;
  path_.clear();
  pathTime_ = -1;
  progressAt_ = {};
  progressTime_ = now;
}

void RouteWalker::OnSceneUnloading() {
  mesh_.reset();
  slim_.reset();
  asItStands_.reset();
  shut_.clear();
  opened_.clear();
  standFound_ = false;
  path_.clear();
  door_ = {};
}

void RouteWalker::Hold(double dt) {
  progressTime_ += dt;
  doorTime_ += dt;
}

void RouteWalker::StandAt(Vec3 at) {
  standFound_ = true;
  stand_ = at;
  badStands_.clear();
  path_.clear();
}

void RouteWalker::LookForStand() {
  standFound_ = false;
  path_.clear();
}

bool RouteWalker::TryAnotherStand(size_t most) {
  if (!standFound_ || badStands_.size() >= most) return false;
  badStands_.push_back(stand_);
  LookForStand();
  return true;
}

void RouteWalker::ForgetBadStands() { badStands_.clear(); }

bool RouteWalker::EnsureMesh() {
  if (mesh_ && asItStands_ && slim_) return true;
  GameObject* player = world_.FindByPath(setup_.player);
  if (!player) {
    fail_("no player to walk");
    return false;
  }
  NavBakeSettings s;
  // The voxels round heights to whole cells, against the walker: a cell of slack
  // each way keeps stairs and low doorways the capsule passes on the mesh.
  if (auto* cc = player->GetComponent<CharacterController>()) {
    s.agentRadius = cc->radius;
    s.agentHeight = cc->height - 2 * s.cellHeight;
    s.stepHeight = cc->stepOffset;
  }
  const std::set<std::string> avoid(setup_.avoid.begin(), setup_.avoid.end());
  for (const std::string& path : setup_.shut)
    if (GameObject* door = world_.FindByPath(path)) shut_.insert(door);
  // The player is the one walking, and who walks is no wall.
  auto walker = [&](const GameObject& o) {
    return &o == player || avoid.count(o.Path()) || o.GetComponent<NavMeshAgent>() != nullptr;
  };
  std::string err;
  auto bake = [&](std::unique_ptr<NavPathFinder>& into, const NavPathFinder::Skip& skip) {
    if (into) return;
    if (auto baked = NavPathFinder::Bake(world_.Roots(), s, skip))
      into = std::move(*baked);
    else
      err = baked.error();
  };
  bake(asItStands_, walker);
  auto throughMovers = [&](const GameObject& o) {
    return walker(o) || (o.GetComponent<Animation>() != nullptr && !shut_.count(&o));
  };
  bake(mesh_, throughMovers);
  // Widths round up to whole cells too, which closes the narrow way into a hiding
  // spot that the capsule just passes: a slimmer mesh walks the last metres in.
  NavBakeSettings slim = s;
  slim.agentRadius = std::max(s.cellSize, std::floor(s.agentRadius / s.cellSize + 1e-3f) * s.cellSize);
  if (!slim_) {
    if (auto baked = NavPathFinder::Bake(world_.Roots(), slim, throughMovers))
      slim_ = std::move(*baked);
    else
      err = baked.error();
  }
  if (!mesh_ || !asItStands_ || !slim_) {
    fail_("no walkable mesh for the player: " + err);
    return false;
  }
  path_.clear();
  Vec3 under;
  if (GameObject* cam = world_.FindByPath(setup_.camera))
    if (mesh_->NearestWithin(player->transform().position(), {0.5f, 2.0f, 0.5f}, &under))
      eyeHeight_ = cam->transform().position().y - under.y;
  return true;
}

bool RouteWalker::FindWay(Vec3 from, Vec3 to, std::vector<Vec3>* corners, bool* throughMovers,
                          size_t* standing) const {
  *throughMovers = false;
  size_t ignored = 0;
  if (!standing) standing = &ignored;
  auto reaches = [&](const std::vector<Vec3>& way, Vec3 goal) {
    Vec3 end;
    return !way.empty() && mesh_->Nearest(goal, 0.5f, &end) && Flat(way.back(), end) < 0.3f;
  };
  // The mesh as it stands may end short of a goal behind a closed door.
  if (asItStands_->FindPath(from, to, corners) && reaches(*corners, to)) {
    *standing = corners->size();
    return true;
  }
  *throughMovers = true;
  *standing = 0;
  if (!mesh_->FindPath(from, to, corners)) return false;
  // That way goes as if every door stood open, through the leaves of open ones too:
  // as far along it as the house as it stands leads by a short way round them.
  auto length = [](Vec3 start, const std::vector<Vec3>& way, size_t n) {
    float metres = 0;
    for (size_t i = 0; i < n && i < way.size(); ++i) metres += Flat(i ? way[i - 1] : start, way[i]);
    return metres;
  };
  std::vector<Vec3> head;
  for (size_t k = corners->size() - 1; k-- > 1;)
    if (asItStands_->FindPath(from, (*corners)[k], &head) && reaches(head, (*corners)[k]) &&
        length(from, head, head.size()) < length(from, *corners, k + 1) + kRoundOpenDoor) {
      *standing = head.size();
      head.insert(head.end(), corners->begin() + long(k) + 1, corners->end());
      *corners = std::move(head);
      break;
    }
  return true;
}

float RouteWalker::WayLength(Vec3 from, Vec3 to) const {
  std::vector<Vec3> corners;
  bool through = false;
  if (!FindWay(from, to, &corners, &through)) return -1;
  float length = 0;
  Vec3 prev = from;
  for (Vec3 c : corners) {
    length += Flat(prev, c);
    prev = c;
  }
  return length;
}

bool RouteWalker::Way(Vec3 from, Vec3 to, std::vector<Vec3>* corners, bool* throughMovers) const {
  return FindWay(from, to, corners, throughMovers);
}

bool RouteWalker::WayInto(Vec3 from, Vec3 to, float most, Vec3* entry) const {
  std::vector<Vec3> corners;
  if (!slim_->FindPath(from, to, &corners) || corners.empty()) return false;
  corners.insert(corners.begin(), from);
  // Back from the goal, a little at a time, to the first place the player's mesh holds.
  float walked = 0;
  for (size_t i = corners.size() - 1; i > 0; --i) {
    const Vec3 a = corners[i], b = corners[i - 1];
    const float leg = Flat(a, b);
    for (float s = 0; s <= leg; s += 0.25f) {
      const Vec3 q = a + (b - a) * (s / std::max(leg, 1e-3f));
      // Not on an island of it that the way does not join (inside a wardrobe, say).
      Vec3 on;
      std::vector<Vec3> there;
      bool partial = false;
      if (mesh_->NearestWithin(q, {0.15f, 1.0f, 0.15f}, &on) && Flat(on, q) < 0.15f &&
          mesh_->FindPath(from, on, &there, &partial) && !partial) {
        *entry = on;
        return true;
      }
      if (walked + s > most) return false;
    }
    walked += leg;
  }
  return false;
}

bool RouteWalker::OnSlimMesh(Vec3 point, Vec3 halfExtents, Vec3* on) const {
  return slim_ && slim_->NearestWithin(point, halfExtents, on);
}

bool RouteWalker::OnMesh(Vec3 point, Vec3 halfExtents, Vec3* on) const {
  return mesh_ && mesh_->NearestWithin(point, halfExtents, on);
}

int RouteWalker::Openness(Vec3 at) const {
  int open = 0;
  for (int k = 0; k < 8; ++k) {
    const float a = static_cast<float>(k) * kPi / 4;
    Vec3 on;
    const Vec3 q = at + Vec3{std::sin(a) * 5, 0, std::cos(a) * 5};
    if (!OnMesh(q, {1.0f, 1.0f, 1.0f}, &on) || Flat(on, q) > 1.2f) continue;
    std::vector<Vec3> corners;
    if (!asItStands_ || !asItStands_->FindPath(at, on, &corners) || corners.empty()) continue;
    if (route::WayLength(at, corners) < 7.5f && Flat(corners.back(), on) < 0.3f) ++open;
  }
  return open;
}

float RouteWalker::SlimWayLength(Vec3 from, Vec3 to) const {
  return slim_ ? slim_->PathLength(from, to) : -1;
}

bool RouteWalker::WalkNear(GameObject& target, float within) {
  if (!EnsureMesh()) return false;
  if (!standFound_) {
    standFound_ = true;
    if (!StandPoint(target, &stand_)) {
      // Nowhere it shows: as near as the mesh goes.
      if (!mesh_->Nearest(target.transform().position(), 0.5f, &stand_))
        stand_ = target.transform().position();
      return WalkTo(target.transform().position(), within, target.Path());
    }
    path_.clear();
  }
  return WalkTo(stand_, 0.25f, target.Path());
}

bool RouteWalker::StandPoint(GameObject& target, Vec3* at) {
  GameObject* player = world_.FindByPath(setup_.player);
  auto* physics = world_.GetSystem<PhysicsWorld>();
  if (!player || !physics) return false;
  const Vec3 aim = RouteSight::AimPoint(target), from = player->transform().position();
  // Rings of places about it, nearest first.
  std::vector<std::pair<float, Vec3>> rings;
  for (float r : {0.6f, 0.9f, 1.3f, 1.8f, 2.4f})
    for (int k = 0; k < 16; ++k) {
      const float a = float(k) * kPi / 8;
      rings.push_back({r, {aim.x + std::sin(a) * r, aim.y, aim.z + std::cos(a) * r}});
    }
  // Places that the house as it stands leads to first; then those behind doors.
  for (const NavPathFinder* mesh : {asItStands_.get(), mesh_.get()}) {
    bool found = false;
    float best = 0;
    for (const auto& [r, c] : rings) {
      Vec3 on;
      if (!mesh->NearestWithin(c, {0.2f, 2.5f, 0.2f}, &on) || Flat(on, c) > 0.25f) continue;
      if (std::any_of(badStands_.begin(), badStands_.end(), [&](Vec3 b) { return Flat(b, on) < 0.5f; }))
        continue;
      const Vec3 eye = on + Vec3{0, eyeHeight_, 0};
      const Vec3 d = aim - eye;
      if (d.Length() > kRayLength - 0.4f) continue;
      // The first thing the eye sees toward it must be it, or what it lies in.
      bool sees = false, inside = false;
      for (const RaycastHit& h : physics->RaycastAll(eye, d.Normalized(), d.Length() + 0.3f)) {
        GameObject& o = h.gameObject();
        if (Within(o, *player)) continue;
        sees = RouteSight::Meets(o, target);
        GameObject* mover = RouteSight::MoverOf(&o);
        inside = !sees && mover && Within(target, *mover);
        break;
      }
      if (!sees && !inside) continue;
      const float length = mesh->PathLength(from, on);
      if (length < 0) continue;
      // Seen from a little way off reads better than from right above.
      const float score = length + (inside ? 4.0f : 0.0f) + r * 0.3f;
      if (!found || score < best) found = true, best = score, *at = on;
    }
    if (found) return true;
  }
  if (setup_.trace) {
    int snapped = 0, seen = 0, reached = 0, k = 0;
    for (const auto& [r, c] : rings) {
      const bool logged = k++ % 4 == 0;
      Vec3 on;
      if (!mesh_->NearestWithin(c, {0.2f, 2.5f, 0.2f}, &on) || Flat(on, c) > 0.25f) continue;
      ++snapped;
      const Vec3 eye = on + Vec3{0, eyeHeight_, 0};
      const Vec3 d = aim - eye;
      for (const RaycastHit& h : physics->RaycastAll(eye, d.Normalized(), d.Length() + 0.3f)) {
        if (Within(h.gameObject(), *player)) continue;
        if (RouteSight::Meets(h.gameObject(), target))
          ++seen;
        else if (logged)
          Log::Info(Str("route trace: from (", on.x, ", ", on.y, ", ", on.z, ") the eye meets ",
                        h.gameObject().Path()));
        break;
      }
      if (WayLength(from, on) >= 0) ++reached;
    }
    Log::Info(Str("route trace: no place to see ", target.Path(), " from: ", snapped, " on the mesh, ", seen,
                  " seeing it, ", reached, " reached; eye height ", eyeHeight_));
  }
  return false;
}

bool RouteWalker::StandsOpen(const GameObject& mover) const {
  auto it = opened_.find(&mover);
  return it != opened_.end() &&
         Distance(RouteSight::AimPoint(const_cast<GameObject&>(mover)), it->second) > 0.15f;
}

void RouteWalker::MeetDoor(GameObject* mover, Vec3 dir, double now) {
  if (setup_.trace) Log::Info(Str("route trace: ", mover->Path(), " in the way"));
  door_ = mover;
  doorDir_ = dir;
  doorPose_ = RouteSight::AimPoint(*mover);
  doorTries_ = 0;
  doorTime_ = now;
}

// One that does not move for two presses is a wall.
void RouteWalker::OpenDoor(double now) {
  progressTime_ = now;
  fingers_.Look(RouteSight::AimPoint(*door_));
  if (doorTries_ > 0 && Distance(RouteSight::AimPoint(*door_), doorPose_) > 0.15f) {
    if (now - doorTime_ < 1.5) return;  // let it swing all the way
    opened_[door_.Get()] = doorPose_;
    door_ = {};
    asItStands_.reset();
    path_.clear();
    // A place to stand found with it shut may lie where it now stands open.
    standFound_ = false;
    return;
  }
  if (doorTries_ > 0 && now - doorTime_ < 1.5) return;
  if (doorTries_ >= 2) {
    Log::Info(Str("route: ", door_->Path(), " does not open; walking round it"));
    shut_.insert(door_.Get());
    door_ = {};
    mesh_.reset();
    asItStands_.reset();
    path_.clear();
    return;
  }
  GameObject* ahead = sight_.RayHit(kRayLength);
  if (ahead && RouteSight::MoverOf(ahead) == door_.Get()) {
    if (std::string e = fingers_.Press(setup_.open); !e.empty()) return fail_(e);
    ++doorTries_;
    doorTime_ = now;
  } else if (now - doorTime_ > kDoorAimSeconds) {
    doorTries_ = 2;
  }
}

bool RouteWalker::WalkTo(Vec3 g, float within, const std::string& name, bool slim) {
  if (!EnsureMesh()) return false;
  GameObject* player = world_.FindByPath(setup_.player);
  GameObject* cam = world_.FindByPath(setup_.camera);
  if (!cam) {
    fail_("no camera");
    return false;
  }
  const double now = world_.time().unscaledTime;
  const Vec3 p = player->transform().position();
  if (Near(p, g, within)) return true;
  // The game took the joystick away (the ending, a death): no headway is owed. A walk
  // into what took it (the ending's volume) is done once his capsule touches its mark.
  if (GameObject* stick = world_.FindByPath(setup_.joystick); stick && !stick->activeInHierarchy()) {
    progressTime_ = now;
    auto* cc = player->GetComponent<CharacterController>();
    return Near(p, g, within + (cc ? cc->radius : 0.0f));
  }
  if (door_) {
    OpenDoor(now);
    return false;
  }

  if (path_.empty()) {
    progressAt_ = p;
    progressTime_ = now;
  }
  if (path_.empty() || now - pathTime_ >= kReplanEvery || Flat(pathGoal_, g) > 0.3f) {
    throughMovers_ = false;
    standing_ = 0;
    if (slim) {
      if (!slim_->FindPath(p, g, &path_)) {
        fail_(Str("no way on the slim mesh from (", p.x, ", ", p.z, ") into ", name));
        return false;
      }
    } else if (!FindWay(p, g, &path_, &throughMovers_, &standing_)) {
      // A way just wide enough for the capsule (the coffin's): the slim mesh, which
      // keeps him in its middle. A drop the mesh does not join (a ledge higher than a
      // step): as far as it goes, then straight on.
      bool partial = false;
      throughMovers_ = true;
      Vec3 end;
      if (slim_->FindPath(p, g, &path_) && slim_->Nearest(g, 0.5f, &end) && Flat(path_.back(), end) < 0.3f) {
        throughMovers_ = false;
      } else if (!mesh_->FindPath(p, g, &path_, &partial) || Flat(path_.back(), g) > 3) {
        fail_(Str("no way on the player's mesh from (", p.x, ", ", p.z, ") to ", name));
        return false;
      } else {
        path_.push_back(g);
      }
    }
    pathTime_ = now;
    pathGoal_ = g;
    passed_ = 0;
  }
  if (Near(p, path_.back(), kArrived)) return true;
  // The first corner is where the path starts, the mesh point nearest the player. A
  // corner is passed closely where the way turns sharply (round the end of an open
  // door, say), and slowly, or the capsule cuts it into what the way goes round.
  // A corner once reached stays behind: stepping on past it leaves its radius again,
  // and turning back to it would flip the stick to and fro every frame.
  Vec3 next = path_.back();
  bool sharp = false;
  size_t nextIndex = path_.size() - 1;
  for (size_t i = std::max<size_t>(1, passed_ + 1); i < path_.size(); ++i) {
    sharp = false;
    if (i + 1 < path_.size()) {
      const Vec3 in = Vec3{path_[i].x - path_[i - 1].x, 0, path_[i].z - path_[i - 1].z}.Normalized();
      const Vec3 out = Vec3{path_[i + 1].x - path_[i].x, 0, path_[i + 1].z - path_[i].z}.Normalized();
      sharp = Dot(in, out) < kSharpTurn;
    }
    if (Flat(p, path_[i]) > (sharp ? 0.12f : 0.25f)) {
      next = path_[i];
      nextIndex = i;
      break;
    }
    passed_ = i;
  }
  Vec3 dir{next.x - p.x, 0, next.z - p.z};
  dir = dir.Normalized();
  const float left = sharp ? Flat(p, next) : Flat(p, path_.back());
  fingers_.Walk(dir * std::clamp(left / 0.8f, 0.4f, 1.0f));
  fingers_.Look(cam->transform().position() + dir * 5.0f);

  auto* physics = world_.GetSystem<PhysicsWorld>();
  auto moverAhead = [&]() -> GameObject* {
    RaycastHit hit;
    return physics && physics->Raycast(cam->transform().position(), dir, kDoorProbe, &hit)
               ? RouteSight::MoverOf(&hit.gameObject())
               : nullptr;
  };
  // Only where the way leaves the house as it stands is a mover ahead in the way.
  if (throughMovers_ && nextIndex >= standing_)
    if (GameObject* mover = moverAhead(); mover && !shut_.count(mover) && !StandsOpen(*mover)) {
      // Once: a second press would close what the first opened.
      MeetDoor(mover, dir, now);
      fingers_.Walk({});
      return false;
    }
  if (Flat(p, progressAt_) > 0.3f) {
    progressAt_ = p;
    progressTime_ = now;
    unstuck_ = false;
  } else if (!unstuck_ && now - progressTime_ > kStuckSeconds / 2 && world_.time().timeScale > 0) {
    // No headway: a door ahead is pressed again whatever was done to it; without one,
    // the house is baked afresh as it now stands.
    unstuck_ = true;
    progressTime_ = now;
    // One it opened itself is not pressed again: that would shut it.
    GameObject* mover = moverAhead();
    if (mover && StandsOpen(*mover)) mover = nullptr;
    Log::Info(Str("route: no headway at (", p.x, ", ", p.y, ", ", p.z, ")",
                  mover ? "; pressing " + mover->Path() : std::string("; looking again")));
    if (setup_.trace) {
      std::string way;
      for (Vec3 c : path_) way += Str(" (", c.x, ", ", c.y, ", ", c.z, ")");
      Log::Info(Str("route trace: the way", throughMovers_ ? " through movers" : "", ":", way));
      RaycastHit hit;
      for (float y : {-0.8f, -0.4f, 0.0f, 0.4f, 0.8f})
        if (physics && physics->Raycast(p + Vec3{0, y, 0}, dir, 1.0f, &hit))
          Log::Info(Str("route trace: ", y, " m up, ", hit.distance, " m ahead: ", hit.gameObject().Path()));
    }
    if (mover) {
      MeetDoor(mover, dir, now);
    } else {
      asItStands_.reset();
      path_.clear();
    }
    fingers_.Walk({});
    return false;
  } else if (now - progressTime_ > kStuckSeconds && world_.time().timeScale > 0) {
    fail_(Str("stuck at (", p.x, ", ", p.y, ", ", p.z, ") on the way to ", name));
    return false;
  }
  return false;
}

}  // namespace ash
