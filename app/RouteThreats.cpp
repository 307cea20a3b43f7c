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
constexpr float kSideStep = 0.3f;     // metres to either side of his eye a ray is also tried
constexpr float kNowSeconds = 0.6f;   // she may still look the way she looks now

Vec3 FlatDir(Vec3 a, Vec3 b) {
  const Vec3 d{b.x - a.x, 0, b.z - a.z};
  return d.Length() > 1e-4f ? d.Normalized() : Vec3{};
}
}  // namespace

std::string RouteThreats::Start() {
  hunters_.clear();
  ignored_.clear();
  hasLevel_ = !setup_.level.empty();
  if (hasLevel_)
    if (std::string e = Probe::Parse(setup_.level, level_); !e.empty()) return e;
  for (const RouteSetup::Hunter& s : setup_.hunters) {
    if (s.eye.empty()) continue;
    Hunter h;
    h.body = s.body;
    h.eyePath = s.eye.substr(0, s.eye.find('#'));
    h.sight = s.sight;
    h.near = s.near;
    h.wanders = s.wanders;
    if (std::string e = Probe::Parse(s.eye + ".viewAngle", h.angle); !e.empty()) return e;
    if (std::string e = Probe::Parse(s.eye + ".ObstacleMask", h.mask); !e.empty()) return e;
    hunters_.push_back(std::move(h));
  }
  return {};
}

void RouteThreats::Update() {
  GameObject* player = world_.FindByPath(setup_.player);
  GameObject* cam = world_.FindByPath(setup_.camera);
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
    h.halfAngle = angle.is_number() ? angle.get<float>() / 2 : 90;
    h.obstacles.value = mask.is_number() ? mask.get<uint32_t>() : LayerMask::DefaultRaycast().value;
    h.way.clear();
    h.pace = 0;
    if (agent->hasPath() && !agent->hasArrived()) {
      h.way = agent->corners();
      h.pace = std::max(agent->velocity().Length(), agent->speed);
    }
  }
}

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
  const Vec3 eye = pose.at + Vec3{0, h.eyeOffset.y, 0};
  const Vec3 d = camera - eye;
  const float r = d.Length();
  if (r >= h.sight || r < 1e-3f) return r < 1e-3f;
  const Vec3 u = d * (1 / r);
  auto within = [&](Vec3 facing) {
    const float f = facing.Length();
    if (f < 1e-4f) return true;
    const float a = std::acos(std::clamp(Dot(u, facing) / f, -1.0f, 1.0f)) * 180 / kPi;
    return a < h.halfAngle + kAngleMargin;
  };
  // One who will walk on after her wait may turn any way first.
  const bool mayTurn = pose.standing && h.wanders && r < kTurnReach;
  if (!mayTurn && !within(pose.facing)) return false;
  if (!physics) return true;
  // The ray to his eye, and beside it: a step aside must not show him.
  const Vec3 side = Vec3{-u.z, 0, u.x}.Normalized() * kSideStep;
  for (Vec3 to : {camera, camera + side, camera - side}) {
    const Vec3 e = to - eye;
    if (!physics->Raycast(eye, e.Normalized(), e.Length(), nullptr, h.obstacles)) return true;
  }
  return false;
}

bool RouteThreats::Safe(Vec3 p, float t, std::string* who) const {
  const Vec3 camera = p + Vec3{0, cameraAbove_, 0};
  for (const Hunter& h : hunters_) {
    if (!h.active || h.body == ignored_) continue;
    const Pose pose = Predict(h, t);
    const float margin = pose.standing && !h.wanders ? kGuardMargin : kNearMargin;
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

bool RouteThreats::SafeFor(Vec3 p, float t0, float t1) const {
  for (float t = t0; t <= t1 + 1e-4f; t += 0.5f)
    if (!Safe(p, t)) return false;
  return true;
}

bool RouteThreats::SeenNowBy(const std::string& body, Vec3 p, float* metres) const {
  for (const Hunter& h : hunters_) {
    if (h.body != body || !h.active) continue;
    *metres = Distance(h.at, p);
    return Sees(h, {h.at, h.facing, false}, p + Vec3{0, cameraAbove_, 0});
  }
  return false;
}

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

bool RouteThreats::Guards(const std::string& body) const {
  for (const Hunter& h : hunters_)
    if (h.body == body) return h.active && !h.wanders && h.way.empty();
  return false;
}

}  // namespace ash
