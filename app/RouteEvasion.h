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
  // Evasions since the route started, and how many ended in a hiding spot.
  int fled() const { return fled_; }
  void OnSceneUnloading();

 private:
  enum class State { Watching, Fleeing, Hidden, Leaving };
  struct Hunter {
    std::string body;
    Probe chases;
  };

  // The hunters that chase now.
  std::vector<GameObject*> Chasers();
  std::vector<GameObject*> Bodies();
  // The best spot to run to from the player's place; false when none can be reached.
  bool PickHide(Vec3 player);
  bool InVolume(Vec3 player) const;  // his capsule over the spot's floor within its volume
  float Reach() const;               // metres from his centre that count as in a volume
  bool Sees(Vec3 from, Vec3 spot, GameObject& hunter, GameObject& player) const;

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
};

}  // namespace ash
