#pragma once
#include <string>
#include <vector>

#include "app/Probes.h"
#include "app/RouteSetup.h"
#include "engine/core/Vec3.h"

namespace ash {

class GameObject;
class RouteFingers;
class RouteWalker;
class World;

// What a player does when a hunter comes for him: he runs to the hiding spot he can
// reach soonest by a way that keeps clear of her, stays in it until nobody chases him
// and she has walked off, and then goes back to what he was doing. The chase is told
// as the game tells it (the route's probes of the hunters' chase flags, which also
// drive the chase music).
class RouteEvasion {
 public:
  RouteEvasion(World& world, const RouteSetup& setup, RouteFingers& fingers, RouteWalker& walker)
      : world_(world), setup_(setup), fingers_(fingers), walker_(walker) {}

  // Reads the route's hunters and hides; the error, empty when fine.
  std::string Start();
  // Each frame while the route runs: true while the evasion has the fingers.
  bool Step();
  // Whether, seen at from by that hunter (standing where she stands), he would get
  // away from her: into a spot with her far enough behind, or far off out of her way.
  bool CanGetAway(Vec3 from, GameObject& hunter) const;
  // Evasions since the route started, and how many ended in a hiding spot.
  int fled() const { return fled_; }
  void OnSceneUnloading();

 private:
  enum class State { Watching, Fleeing, Hidden, Leaving, Running };
  struct Hunter {
    std::string body;
    Probe chases;
    std::vector<float> pace;
    // Her eye's last sight test saw him, and the seconds between her tests while she
    // chases: a chase she raised unseen (he came too near) ends at her next test,
    // within moments, and she then walks to where he stood.
    Probe saw, every;
    bool hasEye = false;
    bool chasing = false, seen = false;
    double lastTest = -1;  // when her last sight test ran, as far as he can tell
  };

  // The hunters that chase now.
  std::vector<GameObject*> Chasers();
  // Follows each hunter's flags: when her sight tests run.
  void Track(double now);
  const Hunter* Of(const GameObject& body) const;
  // Seconds until that chaser's next sight test (at most her period).
  float NextTest(const GameObject& body, double now) const;
  // Whether every chaser has seen him, so that a test that loses him sends her off to
  // her rounds rather than to where he stood.
  bool AllSaw(const std::vector<GameObject*>& chasers) const;
  // Whether a chaser will be too near as he gets into the spot (or the door on his
  // way there leaves her time): then he runs on instead.
  bool HideLost(Vec3 player);
  std::vector<GameObject*> Bodies();
  // The best spot to run to from the player's place; false when none can be reached.
  bool PickHide(Vec3 player);
  // With no spot he reaches far enough ahead of her: the place to run on to, clear of
  // her, that leaves her farthest behind; false when none.
  bool PickRun(Vec3 player);
  // How many of eight ways on from at lead 5 m on and farther from the hunters: 0 at
  // a dead end's back, or with her at its mouth.
  int Onward(Vec3 at, const std::vector<GameObject*>& hunters) const;
  bool BestRun(Vec3 from, const std::vector<GameObject*>& hunters, Vec3* to, float* lead,
               const Vec3* keep = nullptr) const;
  // How a run from from to to goes: the least room it leaves her reach (negative: she
  // gets there first), her lead at its end, and what it is worth.
  bool RunWay(Vec3 from, Vec3 to, const std::vector<GameObject*>& hunters, float* room, float* lead,
              float* score) const;
  // Her chase speed at this level (her agent's speed when unknown), and the metres
  // beyond which a chaser is made to look again as he hides.
  float PaceOf(GameObject& hunter) const;
  float ForcedBeyond() const;
  int Level() const;
  // Metres she will still be off his way's end when he gets there (his way that long).
  float Lead(GameObject& hunter, Vec3 end, float way) const;
  bool InVolume(Vec3 player) const;  // his capsule over the spot's floor within its volume
  bool InVolumeOf(GameObject& hide, Vec3 player) const;
  float Reach() const;  // metres from his centre that count as in a volume
  bool Sees(Vec3 from, Vec3 spot, GameObject& hunter, GameObject& player) const;
  // Running, the view along the way or straight back down it, whichever is nearer:
  // the stick then drives him at full pace, never at the slower sideways one.
  void Face();

  World& world_;
  const RouteSetup& setup_;
  RouteFingers& fingers_;
  RouteWalker& walker_;
  std::vector<Hunter> hunters_;
  State state_ = State::Watching;
  std::string hide_;  // the spot run to
  Vec3 entry_{};      // where the walk on the player\'s mesh ends, before it
  Vec3 goal_{};       // where to stand in it
  bool inside_ = false;
  double inVolumeSince_ = -1;  // past the entry, on the slim mesh
  double closeSince_ = -1;     // at the walk's end in the spot, stepping on into its volume
  double since_ = 0;           // when the state began
  double calmSince_ = -1;
  int fled_ = 0;
  Probe level_;
  bool hasLevel_ = false;
  Vec3 run_{};             // where he runs on to
  double runPicked_ = -1;  // when it was picked
  double now_ = 0;
  double checked_ = -1;  // the run to the spot last looked over
  std::string shunned_;  // a spot left with her at its door, not run to again soon
  double shunnedUntil_ = -1;
  bool bolt_ = false;      // leaving the spot because she stands at it
  bool backward_ = false;  // running with the view back down the way
  Vec3 headwayAt_{};       // running: where he last made headway, and when
  double headwaySince_ = 0;
  Vec3 blocked_{};  // the way he was held up going
  double blockedUntil_ = -1;
};

}  // namespace ash
