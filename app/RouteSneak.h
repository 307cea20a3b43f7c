#pragma once
#include <string>
#include <vector>

#include "app/RouteSetup.h"
#include "engine/core/Vec3.h"

namespace ash {

class RouteEvasion;
class RouteFingers;
class RouteThreats;
class RouteWalker;
class World;

// How a player keeps out of the hunters' way before any of them finds him: he looks at
// where each is going, and when the next seconds of his own walk (or the place where
// he works) would come into her sight or reach, he waits where he is while that stays
// safe, or steps off to the nearest place she will neither see nor pass, and goes on
// once she has gone by. One who stands guard at her walk's end does not go by: after a
// while he goes anyway and leaves the rest to the evasion.
class RouteSneak {
 public:
  RouteSneak(World& world, const RouteSetup& setup, RouteFingers& fingers, RouteWalker& walker,
             RouteThreats& threats, const RouteEvasion& evasion)
      : world_(world),
        setup_(setup),
        fingers_(fingers),
        walker_(walker),
        threats_(threats),
        evasion_(evasion) {}

  void Start();
  // Before the step: true while the sneak has the fingers (off to a safe place, or
  // waiting in it); the step waits meanwhile.
  bool Step();
  // After the step set the fingers: true when its walk (or its standing there) must
  // wait; the fingers are then held still.
  bool Hold();
  // The evasion took over: the sneak starts afresh after it.
  void Reset();
  int waits() const { return waits_; }

 private:
  enum class State { Going, Refuge, Waiting, Luring, Detour, Leaving };

  // Whether the player's walk from p along corners stays safe for the next seconds.
  // *who: the first she whose sight or reach it comes into.
  bool AheadSafe(Vec3 p, const std::vector<Vec3>& corners, float seconds, std::string* who = nullptr) const;
  // The nearest place, on a safe way, that stays safe a while; false when none.
  // *exposure: how much she would find him on the way and there (0: not at all).
  bool PickRefuge(Vec3 p, float* exposure = nullptr);
  // A better place than the refuge, when one shows (then refuge_ is it).
  bool Repick(Vec3 p);
  float Exposure(Vec3 p, const std::vector<Vec3>& corners, float length, Vec3 c, Vec3 lift) const;
  // A place off the way, from which both the way there and the way on to the step's
  // end keep out of the guard's sight and reach: the second way round her.
  bool PickDetour(Vec3 p, Vec3 goal);
  // Round a guard to goal when a way round her shows (looked for now and then).
  bool GoRound(Vec3 p, Vec3 goal, double now);
  // Waited long enough on one who stands guard: passes her by (true), leaving her to the evasion.
  bool GoBold(double now);
  // The nearest place she sees from afar: shown there, he draws her off her post and
  // gets away (or hides) before she comes near; false when none.
  bool PickLure(Vec3 p);
  void Trace(const std::string& what) const;
  // The refuge for the log: its hiding spot, if any, and its place.
  std::string Refuge() const;

  World& world_;
  const RouteSetup& setup_;
  RouteFingers& fingers_;
  RouteWalker& walker_;
  RouteThreats& threats_;
  const RouteEvasion& evasion_;
  State state_ = State::Going;
  Vec3 refuge_{};
  std::string hide_;       // the refuge is in this hiding spot (empty: out in the house)
  Vec3 entry_{};           // where the walk on the player's mesh ends, before the spot
  bool inHide_ = false;    // past the entry, on the slim mesh
  Vec3 leaveBy_{};         // leaving a spot: its way in
  bool toRefuge_ = false;  // and then on to another refuge (else back to the step)
  Vec3 lure_{};
  Vec3 via_{};
  Vec3 goal_{};  // where the step's walk led when it was left
  bool hasGoal_ = false;
  double since_ = 0;       // the state began
  double waitSince_ = -1;  // held or away from the step since
  double checked_ = -1;    // last look ahead from the refuge
  double boldUntil_ = -1;
  double roundLooked_ = -1;  // last look for a way round a guard
  std::string blocker_;      // who the wait is for
  int waits_ = 0;
};

}  // namespace ash
