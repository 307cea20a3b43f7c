#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/RouteEvasion.h"
#include "app/RouteFingers.h"
#include "app/RouteSetup.h"
#include "app/RouteSight.h"
#include "app/RouteSneak.h"
#include "app/RouteThreats.h"
#include "app/RouteWalker.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"

namespace ash {

class GameObject;
class World;

// Plays a route: steps that a player's fingers carry out one after the other, walking
// on a navigation mesh of the player's own size with the joystick, turning with the
// touchpad, and pressing the controls, so that a script names what to reach and use
// instead of where to put the fingers. Started by the script event "route":
//   {"t": 0, "route": {"joystick": "/Canvas/Joystick", "touchpad": "/Canvas/Touchpad",
//                      "open": "/Canvas/Controls/HandButton", "avoid": ["/Ilvane"],
//                      "steps": [{"use": "/Crowbar", "press": "/Canvas/Controls/TakeButton"}, ...]}}
// Steps (a target is an object path or {"tag": T}, the nearest active one by path):
//   {"go": target, "within": m}          walk until that close (flat metres, default 1.2)
//   {"use": target, "press": widget}     walk near, look at it until the centre ray
//                                        (4 m) hits it, press the widget
//   {"collect": tag, "press": widget}    "use" every reachable active object with the
//                                        tag, nearest first; one inside a closed
//                                        openable gets the "open" control first, one
//                                        still out of sight is left; "except": [paths]
//                                        leaves those under them
//   {"look": target, "within": s}        aim at a target (within 4 s); one farther than
//                                        30 m is waited for with the view held
//   {"turn": degrees}                    turn by an angle
//   {"readCode": text widget, "digits": 4, "within": s}   the digits as the text shows them
//   {"dial": {"positions": [...], "digits": [...], "plus": w, "minus": w}}   dials the code
//                                        read, reading each position's digit picture
//   {"wait": s}, {"waitFor": probe, "is": value, "within": s}, {"quit": true}
//   and any script event ({"press": w}, {"key": "back"}, {"slider": ...}), played at once.
// Objects named in "avoid" are looked away from while they stand in view; doors named
// in "shut" are never tried (the player knows them locked). With
//   "evade": {"hunters": [{"body": "/Mom", "chases": "/Mom#EnemyAIMom.seeplayer"}, ...],
//             "hides": ["/House/HidingSpots/CoatCloset/HideVolume", ...]}
// a chase interrupts the step: the player runs to a hiding spot, waits there for the
// chase to end and goes on with the step. A hunter given her "eye" ("/Mom/Eye#EnemyEye"),
// "sight" and "near" (metres) is also sneaked past before she finds him (RouteSneak);
// "wanders": false for one who stays at her walk's end. "looksBack": true, and he
// glances back at her over his shoulder as he runs and, hidden, watches the way in. A step that
// cannot be done stops the route with an error (RunnerSession ends the run with it).
// Fingers 5 (joystick), 6 (touchpad) and 7 (presses) are the pilot's.
class RoutePilot : public System {
 public:
  explicit RoutePilot(World& world);
  ~RoutePilot() override;

  // Checks a "route" event's value; empty when fine.
  static std::string Check(const nlohmann::json& route);
  // Starts the route (one that runs is replaced).
  void Start(const nlohmann::json& route);
  bool Running() const { return running_; }
  // The fault that stopped the route; empty while none.
  const std::string& error() const { return error_; }
  // The code the route read, empty until then.
  const std::string& code() const { return code_; }

  // After the frame: what the fingers do, applied at the next frame's input.
  void Step(FramePhase phase, World& world) override;
  void OnSceneUnloading(World& world) override;

 private:
  struct Target {
    Ref<GameObject> object;
    std::string name;
  };
  enum class Reach { Going, Pressed, Unseen };

  void RunStep(const nlohmann::json& step);
  void NextStep();
  void Fail(const std::string& why);
  bool Press(const std::string& widget);  // false (after failing) when the tap missed
  void JudgeLanding();                    // what a pending use press meets, on the frame before its click
  double Elapsed() const;                 // unscaled seconds since the step began
  GameObject* Resolve(const nlohmann::json& target);

  // Walks near target, brings it under the centre ray and presses; phase_ 0 walking,
  // 1 aiming, 2 pressed. Unseen once it stayed out of the ray for aimFor seconds.
  Reach ReachAndPress(GameObject& target, float within, const std::string& press, double aimFor);
  bool StepUse(const nlohmann::json& step, GameObject* target, const std::string& press);
  bool StepCollect(const nlohmann::json& step);
  bool StepReadCode(const nlohmann::json& step);
  bool StepDial(const nlohmann::json& step);
  bool StepWaitFor(const nlohmann::json& step);

  World& world_;
  RouteSetup setup_;
  RouteFingers fingers_;
  RouteSight sight_;
  RouteWalker walker_;
  RouteEvasion evasion_;
  RouteThreats threats_;
  RouteSneak sneak_;
  bool interrupted_ = false;  // the step was left for an evasion
  std::unique_ptr<nlohmann::json> steps_;
  size_t index_ = 0;
  bool running_ = false;
  std::string error_;
  std::string code_;

  // Per step.
  double stepStart_ = 0;
  int phase_ = 0;
  double phaseStart_ = 0;
  int tries_ = 0;
  Vec3 turnTo_{};
  Target current_;
  std::set<const GameObject*> skipped_;  // collect: left for now
  std::set<const GameObject*> done_;     // collect: taken or tried
  std::vector<int> presses_;             // dial: taps still to make, by position
  double nextTap_ = 0;
  // A use press: what the controls' ray meets on the frame its tap is clicked.
  enum class Landing { None, Pending, Met, Missed };
  Landing landing_ = Landing::None;
  Ref<GameObject> pressedAt_;
  int missedPresses_ = 0;
};

}  // namespace ash
