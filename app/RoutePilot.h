#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"

namespace ash {

class GameObject;
class NavPathFinder;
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
//   {"look": target}, {"turn": degrees}  aim at a target, or turn by an angle
//   {"readCode": text widget, "digits": 4, "within": s}   the digits as the text shows them
//   {"dial": {"positions": [...], "digits": [...], "plus": w, "minus": w}}   dials the code
//                                        read, reading each position's digit picture
//   {"wait": s}, {"waitFor": probe, "is": value, "within": s}, {"quit": true}
//   and any script event ({"press": w}, {"key": "back"}, {"slider": ...}), played at once.
// Objects named in "avoid" are looked away from while they stand in view. A step that
// cannot be done stops the route with an error (RunnerSession ends the run with it).
// Fingers 5 (joystick), 6 (touchpad) and 7 (presses) are the pilot's.
class RoutePilot : public System {
 public:
  static constexpr int kStickFinger = 5, kPadFinger = 6, kTapFinger = 7;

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
  enum class Aim { None, Point, Away };
  struct Target {
    Ref<GameObject> object;
    std::string name;
  };

  // ---- step machine ----
  void RunStep(const nlohmann::json& step);
  void NextStep();
  void Fail(const std::string& why);
  double Elapsed() const;  // unscaled seconds since the step began

  bool StepGo(const nlohmann::json& step);
  bool StepUse(const nlohmann::json& step, GameObject* target, const std::string& press);
  bool StepCollect(const nlohmann::json& step);
  bool StepReadCode(const nlohmann::json& step);
  bool StepDial(const nlohmann::json& step);
  bool StepWaitFor(const nlohmann::json& step);

  // ---- walking and looking ----
  bool EnsureMesh();
  bool FindWay(Vec3 from, Vec3 to, std::vector<Vec3>* corners, bool* throughMovers) const;
  float WayLength(Vec3 from, Vec3 to) const;  // negative when there is no way
  GameObject* Resolve(const nlohmann::json& target);
  // Walks toward goal; true once within metres of it (flat) or at the mesh's nearest point.
  bool WalkTo(Vec3 goal, float within, const std::string& name);
  // Where to stand to see target under the centre ray (or the thing it lies in), by
  // the shortest way; false when no such place was found.
  bool StandPoint(GameObject& target, Vec3* at);
  bool WalkNear(GameObject& target, float within);
  bool AimAt(GameObject& target);  // true when the centre ray hits target
  GameObject* RayHit(float length) const;
  bool Press(const std::string& widget);
  Vec3 AimPoint(GameObject& target) const;
  GameObject* MoverOf(GameObject* hit) const;  // the moving object a hit belongs to, or null
  void Guard();
  void DriveFingers();
  void LiftFingers();

  World& world_;
  nlohmann::json route_;
  std::vector<nlohmann::json> steps_;
  size_t index_ = 0;
  bool running_ = false;
  std::string error_;
  std::string code_;

  // Per step.
  double stepStart_ = 0;
  int phase_ = 0;
  double phaseStart_ = 0;
  int tries_ = 0;
  Target current_;
  std::set<const GameObject*> skipped_;  // collect: left for now
  std::set<const GameObject*> done_;     // collect: taken or tried
  std::vector<int> presses_;             // dial: taps still to make, by position
  double nextTap_ = 0;

  // Navigation of the player's size, baked on the first walk in each scene: the house
  // as it stands (doors, lids and drawers where they are), and as if every one of
  // them opened. A walk takes the first when it can and opens its way on the second.
  std::unique_ptr<NavPathFinder> mesh_, asItStands_;
  bool throughMovers_ = false;        // the current path needs something opened
  std::set<const GameObject*> shut_;  // movers that stayed closed: baked as walls
  std::vector<Vec3> path_;
  Vec3 pathGoal_{};
  double pathTime_ = -1;
  Vec3 progressAt_{};
  double progressTime_ = 0;
  bool unstuck_ = false;  // tried to get going again since the last headway
  Ref<GameObject> door_;  // a mover in the way
  Vec3 doorDir_{};
  Vec3 doorPose_{};                     // where its collider stood when first seen
  std::set<const GameObject*> opened_;  // movers pressed on this walk
  bool standFound_ = false;
  std::vector<Vec3> badStands_;  // places from which the ray met something else
  Vec3 stand_{};
  float eyeHeight_ = 1.6f;  // camera above the mesh under the player
  double doorTime_ = 0;
  int doorTries_ = 0;

  // What the fingers should do after this frame.
  Vec3 walk_{};  // world direction, length 0..1
  Aim aim_ = Aim::None;
  Vec3 aimPoint_{};
  float maxTurnPx_ = 40;
  int steady_ = 0;  // frames the centre ray has rested on the aimed-at target

  // Fingers.
  bool stickDown_ = false, padDown_ = false;
  Vec2 stickCentre_{}, padPos_{}, padLanded_{};
  float lastPadDx_ = 0, lastPadDy_ = 0;
  float lastYaw_ = 0, lastPitch_ = 0;
  float degPerPx_ = 0.04f;  // learnt from how the view answers the finger
};

}  // namespace ash
