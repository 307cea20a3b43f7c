#pragma once
#include <string>

#include "app/RouteSetup.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"

namespace ash {

class World;

// The pilot's fingers: one holds the joystick off its centre in the walking direction,
// one strokes the touchpad until the view looks where it should, one taps the controls.
// Each frame the pilot says what it wants (Walk, Look, LookAway), then Drive moves the
// fingers once.
class RouteFingers {
 public:
  static constexpr int kStickFinger = 5, kPadFinger = 6, kTapFinger = 7;

  RouteFingers(World& world, const RouteSetup& setup) : world_(world), setup_(setup) {}

  // Forgets the last frame's wishes: stand still, look nowhere in particular.
  void Clear();
  void Walk(Vec3 direction) { walk_ = direction; }  // world direction, length 0..1
  bool Walking() const { return walk_.Length() > 1e-3f; }
  Vec3 WalkDirection() const { return walk_; }
  void Look(Vec3 point);
  void LookAway(Vec3 point);         // fast, and the time it takes is no time spent on the step
  void Glance(Vec3 point);           // fast, over the shoulder
  void Hurry() { maxTurnPx_ = 90; }  // this frame's turn as fast as a glance: running for it
  bool LookingAway() const { return aim_ == Aim::Away; }
  bool Looking() const { return aim_ != Aim::None; }
  Vec3 LookPoint() const { return aimPoint_; }

  // A tap on a widget; the error, empty when it landed.
  std::string Press(const std::string& widget);
  // Moves the fingers for this frame's wishes; traceHead starts the trace line.
  void Drive(const std::string& traceHead);
  void Lift();

 private:
  enum class Aim { None, Point, Away };

  World& world_;
  const RouteSetup& setup_;
  Vec3 walk_{};
  Aim aim_ = Aim::None;
  Vec3 aimPoint_{};
  float maxTurnPx_ = 40;

  bool stickDown_ = false, padDown_ = false;
  Vec2 stickCentre_{}, padPos_{}, padLanded_{};
  float lastPadDx_ = 0, lastPadDy_ = 0;
  float lastYaw_ = 0, lastPitch_ = 0;
  float degPerPx_ = 0.04f;  // learnt from how the view answers the finger
};

}  // namespace ash
