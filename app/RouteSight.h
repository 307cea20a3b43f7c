#pragma once
#include "app/RouteSetup.h"
#include "engine/core/Vec3.h"

namespace ash {

class GameObject;
class RouteFingers;
class World;

// What the pilot's eye meets and how it brings a thing under the centre of the view.
class RouteSight {
 public:
  RouteSight(World& world, const RouteSetup& setup, RouteFingers& fingers)
      : world_(world), setup_(setup), fingers_(fingers) {}

  // The first thing the centre ray meets within length metres, or null.
  GameObject* RayHit(float length) const;
  // Turns the view toward target; true once the centre ray has rested on it a few frames.
  bool AimAt(GameObject& target);
  // The next AimAt waits for the ray to rest on its target afresh.
  void Unsteady() { steady_ = 0; }
  // Someone not to be looked at stands in sight: keeps her well off the centre of the
  // view, as near to where the step would look as that allows, and once she is looked
  // at strokes away from her pull until she is gone. When the step would look at her
  // or walk into her, a glance (a little health for it) and away sends her home, when
  // mayGlance.
  void Guard(bool mayGlance);

  // Whether nothing stands between eye and o.
  bool InSight(Vec3 eye, GameObject& o) const;

  // The middle of target's first enabled collider (its position without one).
  static Vec3 AimPoint(GameObject& target);
  // Whether a ray that hits hit has met target as the controls see it: its own
  // collider when it has one (a handler acts only on that), else any under it.
  static bool Meets(GameObject& hit, GameObject& target);
  // The moving object (door, lid, drawer) that a hit belongs to, or null.
  static GameObject* MoverOf(GameObject* hit);

 private:
  World& world_;
  const RouteSetup& setup_;
  RouteFingers& fingers_;
  // Whether nothing stands between eye and point but o (or the player himself).
  bool ClearTo(Vec3 eye, Vec3 point, GameObject& o) const;

  int steady_ = 0;  // frames the centre ray has rested on the aimed-at target
  enum class Guarding { Clear, Away, Glance };
  Guarding guard_ = Guarding::Clear;
  double guardSince_ = 0;
  double blockedSince_ = -1;  // the step has wanted to look at her or walk into her since
  double lastBlocked_ = -1e9;
  double glanced_ = -1e9;  // when the last glance ended
  float side_ = 1;         // which side of her the view keeps to
};

}  // namespace ash
