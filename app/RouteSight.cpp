#include "app/RouteSight.h"

#include <algorithm>

#include "app/RouteFingers.h"
#include "app/RouteGeometry.h"
#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/house/openable/InteractionRay.h"

namespace ash {

using namespace route;

// Named: the unity build shares one file's unnamed namespace with its neighbours'.
namespace guard {
constexpr float kAvoidReach = 30;   // metres
constexpr float kKeepOff = 40;      // degrees between her and the view's centre, at the least
constexpr float kAwayYaw = 70;      // degrees off her heading the view turns to
constexpr float kFightPitch = -35;  // degrees up, stroking away from her pull
// Close ahead on the walk (metres, degrees either side) she stands in the way.
constexpr float kBlockReach = 2.5f, kBlockCone = 35;
constexpr double kBlockedBeforeGlance = 1;  // seconds
constexpr double kFlicker = 0.5;            // seconds out of her way that do not count
constexpr double kAwayAtLeast = 0.5;        // seconds
constexpr double kGlanceAgainAfter = 3;     // seconds between two glances
constexpr double kGlanceLongest = 2;        // seconds at most to bring her near the centre
constexpr float kGlanceClose = 16;          // degrees: near enough that she sees him
}  // namespace guard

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

bool RouteSight::InSight(Vec3 eye, GameObject& o) const { return ClearTo(eye, AimPoint(o), o); }

bool RouteSight::ClearTo(Vec3 eye, Vec3 point, GameObject& o) const {
  auto* physics = world_.GetSystem<PhysicsWorld>();
  GameObject* player = world_.FindByPath(setup_.player);
  if (!physics) return true;
  const Vec3 d = point - eye;
  for (const RaycastHit& h : physics->RaycastAll(eye, d.Normalized(), d.Length() + 0.2f)) {
    if (player && Within(h.gameObject(), *player)) continue;
    return Within(h.gameObject(), o);
  }
  // Nothing met on the way to her middle: nothing in the way either.
  return d.Length() > 1e-3f;
}

// Her gaze needs her near the centre of the view and the pull drags the view back to
// her, so the view keeps a wide berth, never sweeps across her, and once near her
// strokes sideways and up (the pull resets the heading, not the pitch).
void RouteSight::Guard(bool mayGlance) {
  GameObject* cam = world_.FindByPath(setup_.camera);
  if (!cam) return;
  const double now = world_.time().unscaledTime;
  const Vec3 eye = cam->transform().position(), f = cam->transform().forward();
  GameObject* her = nullptr;
  for (const std::string& path : setup_.avoid) {
    GameObject* o = world_.FindByPath(path);
    if (!o || !o->activeInHierarchy()) continue;
    const Vec3 at = o->transform().position();
    const float far = (at - eye).Length();
    if (far > guard::kAvoidReach || far < 1e-3f) continue;
    // Behind a wall or a door she is no one to look away from.
    if (!ClearTo(eye, at, *o) && !InSight(eye, *o)) continue;
    her = o;
    break;
  }
  if (!her) {
    if (guard_ != Guarding::Clear) Log::Info(Str("route: the stalker is out of sight at t=", now));
    guard_ = Guarding::Clear;
    blockedSince_ = -1;
    return;
  }
  const Vec3 pivot = her->transform().position(), body = AimPoint(*her);
  // How far a look direction keeps off her: her feet's pivot or her middle, the nearer.
  auto offOf = [&](Vec3 dir) { return std::min(Angle(dir, pivot - eye), Angle(dir, body - eye)); };
  const float herYaw = YawOf(pivot - eye);
  const float viewOff = offOf(f), viewSide = Wrap(YawOf(f) - herYaw);
  const bool wishes = fingers_.Looking() && !fingers_.LookingAway();
  const Vec3 wish = fingers_.LookPoint() - eye;
  const float wishOff = wishes ? offOf(wish) : 180, wishSide = Wrap(YawOf(wish) - herYaw);
  // The turn to a wished look clear of her passes her the short way.
  const bool wishPasses = wishes && wishOff >= guard::kKeepOff && (viewSide >= 0) != (wishSide >= 0) &&
                          std::fabs(viewSide) + std::fabs(wishSide) < 180;
  // She stands where the step would look, or close ahead on the walk.
  const Vec3 walk = fingers_.WalkDirection();
  const Vec3 toHer{pivot.x - eye.x, 0, pivot.z - eye.z};
  const bool walksInto = walk.Length() > 0.05f && toHer.Length() < guard::kBlockReach &&
                         Angle(Vec3{walk.x, 0, walk.z}, toHer) < guard::kBlockCone;
  // The walk's look may flicker between two ways: she stays in the way through a flicker.
  if (wishOff < guard::kKeepOff || walksInto) {
    if (blockedSince_ < 0) blockedSince_ = now;
    lastBlocked_ = now;
  } else if (now - lastBlocked_ > guard::kFlicker) {
    blockedSince_ = -1;
  }

  if (guard_ == Guarding::Clear && (viewOff < guard::kKeepOff || wishOff < guard::kKeepOff)) {
    guard_ = Guarding::Away;
    guardSince_ = now;
    side_ = viewSide >= 0 ? 1.0f : -1.0f;
    Log::Info(Str("route: looking away from ", her->Path(), " at t=", now));
  }
  if (!mayGlance && guard_ == Guarding::Glance) {
    guard_ = Guarding::Away;
    guardSince_ = now;
  }
  if (mayGlance && guard_ != Guarding::Glance && blockedSince_ >= 0 &&
      now - blockedSince_ > guard::kBlockedBeforeGlance && now - glanced_ > guard::kGlanceAgainAfter) {
    guard_ = Guarding::Glance;
    guardSince_ = now;
    Log::Info(Str("route: a glance at ", her->Path(), ", who stands in the way, at t=", now));
  }
  // Far enough round for a while, with a way to the step's look that keeps off her: let it look.
  if (guard_ == Guarding::Away && now - guardSince_ > guard::kAwayAtLeast &&
      viewOff >= guard::kAwayYaw - 10 && wishOff >= guard::kKeepOff && !wishPasses)
    guard_ = Guarding::Clear;
  if (guard_ == Guarding::Clear) return;
  if (guard_ == Guarding::Glance) {
    if (Angle(f, pivot - eye) >= guard::kGlanceClose && now - guardSince_ <= guard::kGlanceLongest) {
      fingers_.LookAway(pivot);
      return;
    }
    // Met: she sees him now and pulls; away at once, from the side the view is on.
    guard_ = Guarding::Away;
    guardSince_ = glanced_ = now;
    side_ = viewSide >= 0 ? 1.0f : -1.0f;
  }
  // Round the far side of her toward a wish beyond her, else off her flank.
  const float yaw =
      wishPasses && viewOff >= guard::kKeepOff ? YawOf(f) + side_ * 60 : herYaw + side_ * guard::kAwayYaw;
  const float pitch = viewOff < guard::kKeepOff ? guard::kFightPitch : 0;
  const float p = pitch * kPi / 180, y = yaw * kPi / 180;
  fingers_.LookAway(eye + Vec3{std::sin(y) * std::cos(p), -std::sin(p), std::cos(y) * std::cos(p)} * 5.0f);
}

}  // namespace ash
