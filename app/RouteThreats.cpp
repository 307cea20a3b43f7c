/*
 * Tells whether a place would come into a hunter's sight or reach some seconds from now, by
 * walking each hunter on along her present path. Start fills the list of hunters, Update then
 * copies each one's place, facing, cone and path out of the world, and the questions about safety
 * are answered from that copy, with rays cast when asked. So Start has to come before Update, and
 * Update before the questions. Risk looks further, at the walks she may take after this one, and
 * keeps its results by place until the next Start.
 */
#include "app/RouteThreats.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "app/RouteGeometry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/PhysicsWorld.h"

namespace ash {

using namespace route;

namespace {
constexpr float kNearMargin = 1.5f;   // metres kept beyond the reach she senses him in
constexpr float kGuardMargin = 0.5f;  // the same about one who stands where she is and stays
constexpr float kAngleMargin = 15;    // degrees beyond her cone's edge still counted in it
constexpr float kTurnReach = 14;      // metres within which one about to walk on may turn to him
constexpr float kRiskNear = 1;        // metres beyond her reach that a next walk counts as finding him
constexpr float kRiskMetres = 20;     // metres of each next walk looked at for the risk
constexpr float kRiskStep = 1.5f;     // metres between the samples of a next walk
constexpr float kSideStep = 0.3f;     // metres to either side of his eye a ray is also tried
constexpr float kNowSeconds = 0.6f;   // she may still look the way she looks now

// A coordinate in steps of 1/per metres, for keys of places looked at before.
int Cell(float v, float per) { return static_cast<int>(std::lround(v * per)); }

// Zero when the two points lie over each other, so callers test the length before they take it as
// a facing.
Vec3 FlatDir(Vec3 a, Vec3 b) {
  const Vec3 d{b.x - a.x, 0, b.z - a.z};
  return d.Length() > 1e-4f ? d.Normalized() : Vec3{};
}
}  // namespace

// Returns the text of the first probe that fails to parse, empty when all is well.
std::string RouteThreats::Start() {
  hunters_.clear();
  next_.clear();
  risk_.clear();
  ignored_.clear();
  hasLevel_ = !setup_.level.empty();
  if (hasLevel_)
    if (std::string e = Probe::Parse(setup_.level, level_); !e.empty()) return e;
  for (const RouteSetup::Hunter& s : setup_.hunters) {
    // Without an eye there is no cone or mask to read, so she is left out and no question here
    // counts her.
    if (s.eye.empty()) continue;
    Hunter h;
    h.body = s.body;
    h.eyePath = s.eye.substr(0, s.eye.find('#'));
    h.sight = s.sight;
    h.near = s.near;
    h.wanders = s.wanders;
    if (std::string e = Probe::Parse(s.eye + ".viewAngle", h.angle); !e.empty()) return e;
    if (std::string e = Probe::Parse(s.eye + ".ObstacleMask", h.mask); !e.empty()) return e;
    // Her waypoints, on the component that tells her chase.
    if (const size_t dot = s.chases.rfind('.'); h.wanders && dot != std::string::npos)
      Probe::Parse(s.chases.substr(0, dot) + ".hedefNoktalari", h.waypointsProbe);
    hunters_.push_back(std::move(h));
  }
  return {};
}

void RouteThreats::Update() {
  GameObject* player = world_.FindByPath(setup_.player);
  GameObject* cam = world_.FindByPath(setup_.camera);
  // Kept from the last look when either object is missing. Added to each place judged, since she
  // looks for his eye and not his feet.
  if (player && cam) cameraAbove_ = cam->transform().position().y - player->transform().position().y;
  for (Hunter& h : hunters_) {
    GameObject* body = world_.FindByPath(h.body);
    GameObject* eye = world_.FindByPath(h.eyePath);
    auto* agent = body ? body->GetComponent<NavMeshAgent>() : nullptr;
    h.active = body && body->activeInHierarchy() && eye && agent;
    if (!h.active) continue;
    h.at = body->transform().position();
    h.facing = eye->transform().forward();
    h.eyeOffset = eye->transform().position() - h.at;
    const nlohmann::json angle = h.angle.Read(world_), mask = h.mask.Read(world_);
    // The probe gives the full angle: 110 becomes 55 here, and Sees counts up to 70 with its
    // margin. Unreadable, it is taken as half a circle.
    h.halfAngle = angle.is_number() ? angle.get<float>() / 2 : 90;
    h.obstacles.value = mask.is_number() ? mask.get<uint32_t>() : LayerMask::DefaultRaycast().value;
    // Emptied each time: an empty way is what Predict and Guards read as standing still.
    h.way.clear();
    h.pace = 0;
    if (agent->hasPath() && !agent->hasArrived()) {
      h.way = agent->corners();
      // One just setting off has hardly any velocity yet; her full speed keeps her from being
      // expected too late.
      h.pace = std::max(agent->velocity().Length(), agent->speed);
    }
  }
}

// At pace 2 for 3 s she has 6 m to go: with legs of 4 m and 5 m she ends 2 m into the second,
// facing along it. Only when the way runs out before t, or there is none, does the pose stay
// standing.
RouteThreats::Pose RouteThreats::Predict(const Hunter& h, float t) const {
  Pose pose{h.at, h.facing, true};
  if (h.way.empty() || h.pace < 0.05f) return pose;
  float left = h.pace * t;
  Vec3 prev = h.at;
  for (Vec3 c : h.way) {
    const float leg = Flat(prev, c);
    const Vec3 dir = FlatDir(prev, c);
    if (dir.Length() > 0) pose.facing = dir;
    if (leg >= left) {
      // The floor on leg keeps a leg of no length, met with nothing left to walk, from dividing
      // zero by zero.
      pose.at = prev + (c - prev) * (left / std::max(leg, 1e-3f));
      pose.standing = false;
      return pose;
    }
    left -= leg;
    prev = c;
  }
  pose.at = prev;
  return pose;
}

bool RouteThreats::Sees(const Hunter& h, const Pose& pose, Vec3 camera) const {
  auto* physics = world_.GetSystem<PhysicsWorld>();
  // Only the eye's height is used: its sideways offset was measured at her present facing and
  // would not fit a predicted one.
  const Vec3 eye = pose.at + Vec3{0, h.eyeOffset.y, 0};
  const Vec3 d = camera - eye;
  const float r = d.Length();
  // An eye right on his counts as seen, and leaving here keeps the division below from a zero
  // length.
  if (r >= h.sight || r < 1e-3f) return r < 1e-3f;
  const Vec3 u = d * (1 / r);
  auto within = [&](Vec3 facing) {
    const float f = facing.Length();
    if (f < 1e-4f) return true;
    // Rounding can push the cosine past 1, where acos gives no number and the comparison would
    // call him unseen.
    const float a = std::acos(std::clamp(Dot(u, facing) / f, -1.0f, 1.0f)) * 180 / kPi;
    return a < h.halfAngle + kAngleMargin;
  };
  // One who will walk on after her wait may turn any way first.
  const bool mayTurn = pose.standing && h.wanders && r < kTurnReach;
  if (!mayTurn && !within(pose.facing)) return false;
  // With no physics there are no walls to ask about, so the worse case is taken.
  if (!physics) return true;
  // The ray to his eye, and beside it: a step aside must not show him.
  const Vec3 side = Vec3{-u.z, 0, u.x}.Normalized() * kSideStep;
  for (Vec3 to : {camera, camera + side, camera - side}) {
    const Vec3 e = to - eye;
    if (!physics->Raycast(eye, e.Normalized(), e.Length(), nullptr, h.obstacles)) return true;
  }
  return false;
}

// p is his centre and t counts from the last Update. *who gets the first hunter in list order who
// finds him, and is left alone when none does.
bool RouteThreats::Safe(Vec3 p, float t, std::string* who) const {
  const Vec3 camera = p + Vec3{0, cameraAbove_, 0};
  for (const Hunter& h : hunters_) {
    if (!h.active || h.body == ignored_) continue;
    const Pose pose = Predict(h, t);
    const float margin = pose.standing && !h.wanders ? kGuardMargin : kNearMargin;
    // Reach is tested before sight, which spares the rays when she is near enough anyway.
    bool found = Distance(pose.at, p) < h.near + margin || Sees(h, pose, camera);
    // Right now she looks the way she looks, whatever her walk's next leg.
    if (!found && t < kNowSeconds) found = Sees(h, {h.at, h.facing, false}, camera);
    if (found) {
      if (who) *who = h.body;
      return false;
    }
  }
  return true;
}

// Looks every half second; the small addition keeps rounding from dropping the last look.
bool RouteThreats::SafeFor(Vec3 p, float t0, float t1) const {
  for (float t = t0; t <= t1 + 1e-4f; t += 0.5f)
    if (!Safe(p, t)) return false;
  return true;
}

// *metres is set as soon as she is found active, seen or not. The pose is given as not standing,
// so a turn she might make does not count as seeing.
bool RouteThreats::SeenNowBy(const std::string& body, Vec3 p, float* metres) const {
  for (const Hunter& h : hunters_) {
    if (h.body != body || !h.active) continue;
    *metres = Distance(h.at, p);
    return Sees(h, {h.at, h.facing, false}, p + Vec3{0, cameraAbove_, 0});
  }
  return false;
}

// Levels 1 to 4 pick entries 0 to 3, and values outside are pulled in: 9 reads as 4. An unreadable
// level counts as 4 too.
float RouteThreats::ForcedBeyond() const {
  const nlohmann::json v = hasLevel_ ? level_.Read(world_) : nlohmann::json();
  const size_t i = static_cast<size_t>((v.is_number() ? std::clamp(v.get<int>(), 1, 4) : 4) - 1);
  return i < setup_.forcedBeyond.size() ? setup_.forcedBeyond[i] : 8.0f;
}

float RouteThreats::NearOf(const std::string& body) const {
  for (const Hunter& h : hunters_)
    if (h.body == body) return h.near;
  return 4.5f;
}

bool RouteThreats::Where(const std::string& body, Vec3* at) const {
  for (const Hunter& h : hunters_)
    if (h.body == body && h.active) return *at = h.at, true;
  return false;
}

float RouteThreats::Nearest(Vec3 p) const {
  float best = 1e9f;
  for (const Hunter& h : hunters_)
    if (h.active) best = std::min(best, Distance(h.at, p));
  return best;
}

const RouteThreats::Next& RouteThreats::NextWalks(Hunter& h, Vec3 from) {
  const auto key = std::make_tuple(h.body, Cell(from.x, 10), Cell(from.y, 10), Cell(from.z, 10));
  if (auto it = next_.find(key); it != next_.end()) return it->second;
  // Entered before the work, so a place that yields no walks is remembered as well and not
  // searched again.
  Next& n = next_[key];
  if (!h.waypointsRead) {
    h.waypointsRead = true;
    const nlohmann::json list =
        h.waypointsProbe.text().empty() ? nlohmann::json() : h.waypointsProbe.Read(world_);
    if (list.is_array())
      for (const nlohmann::json& w : list) {
        if (!w.is_string()) continue;
        const std::string path = w.get<std::string>();
        if (GameObject* o = world_.FindByPath(path.substr(0, path.find('#'))))
          h.waypoints.push_back(o->transform().position());
      }
  }
  if (!findWay_) return n;
  for (Vec3 w : h.waypoints) {
    // Counted before the skips below: a waypoint she is already at, or cannot reach, still weighs
    // in the share as a walk that does not find him.
    const int walk = n.walks++;
    std::vector<Vec3> corners;
    if (Flat(from, w) < 1 && std::fabs(from.y - w.y) < 1) continue;  // she stays
    if (!findWay_(from, w, &corners) || corners.empty()) continue;
    const float length = std::min(WayLength(from, corners), kRiskMetres);
    for (float s = kRiskStep; s <= length; s += kRiskStep) {
      const Vec3 at = PointOn(from, corners, s);
      const Vec3 ahead = PointOn(from, corners, std::min(s + 0.5f, WayLength(from, corners)));
      n.at.push_back(at);
      // At the way's very end both points coincide, so the direction from the start stands in.
      n.facing.push_back(FlatDir(at, ahead).Length() > 0 ? FlatDir(at, ahead) : FlatDir(from, at));
      n.walk.push_back(walk);
    }
  }
  return n;
}

// The largest share, over the active wanderers not ignored, of next walks that would find him: 2
// of 5 waypoints give 0.4, which PickRefuge weighs as 8 m of way.
float RouteThreats::Risk(Vec3 p) {
  auto* physics = world_.GetSystem<PhysicsWorld>();
  const Vec3 camera = p + Vec3{0, cameraAbove_, 0};
  float most = 0;
  for (Hunter& h : hunters_) {
    if (!h.active || !h.wanders || h.body == ignored_) continue;
    // Her next walk begins where the present one ends.
    const Vec3 from = h.way.empty() ? h.at : h.way.back();
    // Her walk's end to the decimetre, his place to the half metre.
    const auto key = std::make_tuple(h.body, Cell(from.x, 10), Cell(from.y, 10), Cell(from.z, 10),
                                     Cell(p.x, 2), Cell(p.y, 2), Cell(p.z, 2));
    if (auto it = risk_.find(key); it != risk_.end()) {
      most = std::max(most, it->second);
      continue;
    }
    const Next& n = NextWalks(h, from);
    std::vector<bool> finds(static_cast<size_t>(n.walks), false);
    for (size_t i = 0; i < n.at.size(); ++i) {
      const size_t walk = static_cast<size_t>(n.walk[i]);
      // One sample that finds him settles the whole walk; the rest need no rays.
      if (finds[walk]) continue;
      const Vec3 eye = n.at[i] + Vec3{0, h.eyeOffset.y, 0};
      const Vec3 d = camera - eye;
      const float r = d.Length();
      bool found = Distance(n.at[i], p) < h.near + kRiskNear;
      if (!found && r < h.sight && r > 1e-3f) {
        const float a = std::acos(std::clamp(Dot(d * (1 / r), n.facing[i]), -1.0f, 1.0f)) * 180 / kPi;
        found = a < h.halfAngle + kAngleMargin &&
                (!physics || !physics->Raycast(eye, d * (1 / r), r, nullptr, h.obstacles));
      }
      finds[walk] = found;
    }
    const float share = n.walks > 0 ? static_cast<float>(std::count(finds.begin(), finds.end(), true)) /
                                          static_cast<float>(n.walks)
                                    : 0.0f;
    risk_[key] = share;
    most = std::max(most, share);
  }
  return most;
}

// Seconds until the last wanderer ends her walk: 12 m at 1.5 m/s give 8. The pace limit is the one
// in Predict and keeps the division from zero.
float RouteThreats::WalkLeft() const {
  float most = 0;
  for (const Hunter& h : hunters_)
    if (h.active && h.wanders && h.pace >= 0.05f) most = std::max(most, WayLength(h.at, h.way) / h.pace);
  return most;
}

bool RouteThreats::Wanders(const std::string& body) const {
  for (const Hunter& h : hunters_)
    if (h.body == body) return h.active && h.wanders;
  return false;
}

bool RouteThreats::AnyWanders() const {
  return std::any_of(hunters_.begin(), hunters_.end(), [](const Hunter& h) { return h.active && h.wanders; });
}

// One who keeps to her post but is still walking does not count until her way is empty.
bool RouteThreats::Guards(const std::string& body) const {
  for (const Hunter& h : hunters_)
    if (h.body == body) return h.active && !h.wanders && h.way.empty();
  return false;
}

}  // namespace ash
