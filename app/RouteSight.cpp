#include "app/RouteSight.h"

#include <algorithm>

#include "app/RouteFingers.h"
#include "app/RouteGeometry.h"
#include "engine/anim/Animation.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace ash {

using namespace route;

namespace {
constexpr float kAvoidCone = 50;   // degrees off the view's centre that count as in view
constexpr float kAvoidReach = 30;  // metres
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
  if (!physics->Raycast(cam->transform().position(), cam->transform().forward(), length, &hit))
    return nullptr;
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

void RouteSight::Guard() {
  GameObject* cam = world_.FindByPath(setup_.camera);
  if (!cam) return;
  const Vec3 eye = cam->transform().position(), f = cam->transform().forward();
  for (const std::string& path : setup_.avoid) {
    GameObject* o = world_.FindByPath(path);
    if (!o || !o->activeInHierarchy()) continue;
    Vec3 d = AimPoint(*o) - eye;
    if (d.Length() > kAvoidReach || d.Length() < 1e-3f) continue;
    float off = std::acos(std::clamp(Dot(d.Normalized(), f.Normalized()), -1.0f, 1.0f)) * 180 / kPi;
    if (off > kAvoidCone) continue;
    float side = Wrap(YawOf(f) - YawOf(d)) >= 0 ? 1.0f : -1.0f;
    fingers_.LookAway(Toward(eye, YawOf(d) + side * 110));
    return;
  }
}

}  // namespace ash
