#include "app/RouteSight.h"

#include <algorithm>

#include "app/RouteFingers.h"
#include "app/RouteGeometry.h"
#include "engine/anim/Animation.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/house/openable/InteractionRay.h"

namespace ash {

using namespace route;

namespace {
constexpr float kAvoidCone = 50;         // degrees off the view's centre that count as in view
constexpr float kAvoidReach = 30;        // metres
constexpr double kAwayBeforeGlance = 3;  // seconds
constexpr double kGlance = 0.6;          // seconds
}  // namespace

Vec3 RouteSight::AimPoint(GameObject& target) {
  for (Collider* c : target.GetComponentsInChildren<Collider>())
    if (c->enabled()) return c->transform().TransformPoint(c->center);
  return target.transform().position();
}

bool RouteSight::Meets(GameObject& hit, GameObject& target) {
  const Collider* own = target.GetComponent<Collider>();
  return own && own->enabled() ? &hit == &target : Within(hit, target);
}

GameObject* RouteSight::MoverOf(GameObject* hit) {
  for (GameObject* o = hit; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
    if (o->GetComponent<Animation>()) return o;
  return nullptr;
}

GameObject* RouteSight::RayHit(float length) const {
  GameObject* cam = world_.FindByPath(setup_.camera);
  auto* physics = world_.GetSystem<PhysicsWorld>();
  if (!cam || !physics) return nullptr;
  RaycastHit hit;
  if (length == kInteractionReach) {
    // The very ray the controls cast, layer rule included.
    if (!CastInteractionRay(cam->transform(), AllButPlayerLayer(world_), hit)) return nullptr;
  } else if (!physics->Raycast(cam->transform().position(), cam->transform().forward(), length, &hit,
                               AllButPlayerLayer(world_))) {
    return nullptr;
  }
  return &hit.gameObject();
}

// A press made while the view still turns would land beside a small thing.
bool RouteSight::AimAt(GameObject& target) {
  GameObject* hit = RayHit(kRayLength);
  if (!(hit && Meets(*hit, target))) {
    steady_ = 0;
    fingers_.Look(AimPoint(target));
    return false;
  }
  return ++steady_ >= 3;
}

bool RouteSight::InSight(Vec3 eye, GameObject& o) const {
  auto* physics = world_.GetSystem<PhysicsWorld>();
  GameObject* player = world_.FindByPath(setup_.player);
  if (!physics) return true;
  const Vec3 d = AimPoint(o) - eye;
  for (const RaycastHit& h : physics->RaycastAll(eye, d.Normalized(), d.Length() + 0.2f)) {
    if (player && Within(h.gameObject(), *player)) continue;
    return Within(h.gameObject(), o);
  }
  return false;
}

// Once she was in view the eyes stay turned away until she is gone. One who was never
// looked at stays where she stands, maybe in the way: after a while a glance at her
// (a little health for it) and away again sends her home.
void RouteSight::Guard() {
  GameObject* cam = world_.FindByPath(setup_.camera);
  if (!cam) return;
  const double now = world_.time().unscaledTime;
  const Vec3 eye = cam->transform().position(), f = cam->transform().forward();
  GameObject* near = nullptr;
  bool inView = false;
  for (const std::string& path : setup_.avoid) {
    GameObject* o = world_.FindByPath(path);
    if (!o || !o->activeInHierarchy()) continue;
    Vec3 d = AimPoint(*o) - eye;
    if (d.Length() > kAvoidReach || d.Length() < 1e-3f) continue;
    // Behind a wall or a door she is no one to look away from.
    if (!InSight(eye, *o)) continue;
    near = o;
    float off = std::acos(std::clamp(Dot(d.Normalized(), f.Normalized()), -1.0f, 1.0f)) * 180 / kPi;
    inView = off <= kAvoidCone;
    if (inView && guard_ == Guarding::Clear) {
      float side = Wrap(YawOf(f) - YawOf(d)) >= 0 ? 1.0f : -1.0f;
      awayYaw_ = YawOf(d) + side * 110;
      guard_ = Guarding::Away;
      guardSince_ = now;
    }
    break;
  }
  if (!near) guard_ = Guarding::Clear;
  if (guard_ == Guarding::Clear) return;
  if (now - guardSince_ > (guard_ == Guarding::Away ? kAwayBeforeGlance : kGlance)) {
    guard_ = guard_ == Guarding::Away ? Guarding::Glance : Guarding::Away;
    guardSince_ = now;
  }
  fingers_.LookAway(guard_ == Guarding::Glance ? AimPoint(*near) : Toward(eye, awayYaw_));
}

}  // namespace ash
