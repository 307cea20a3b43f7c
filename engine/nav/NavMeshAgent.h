#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Vec3.h"

namespace ash {

class NavMeshSystem;

// Moves its object over the navigation mesh (a DetourCrowd agent; FramePhase::Agents
// on scaled time). It sees no physics objects: only the mesh and other agents.
//
// Destinations are snapped onto the mesh first; a point on a part of the mesh the
// agent cannot reach becomes the reachable point nearest to it. The agent
// accelerates up to speed, turns its object (about y) toward its motion at
// angularSpeed, brakes in time to come to rest at stoppingDistance from the goal and
// has then arrived: remainingDistance() <= stoppingDistance (a tiny tolerance when
// stoppingDistance is 0). An arrived agent pushed away by another walks back. Two
// agents meeting head-on settle who gives way; the height follows the mesh's detail
// surface. See NavMeshSystem.cpp for these rules.
// Moving the object from code warps the agent there (snapped onto the mesh); turning
// it from code is kept until the agent turns it again.
class NavMeshAgent : public Behaviour {
 public:
  static void Describe(ash::TypeBuilder<NavMeshAgent>& t);
  float speed = 3.5f;             // m/s
  float angularSpeed = 120.0f;    // deg/s
  float acceleration = 8.0f;      // m/s²
  float stoppingDistance = 0.0f;  // metres
  float radius = 0.5f;            // separation from other agents, metres
  float height = 2.0f;
  float baseOffset = 0.0f;  // object height above the mesh surface
  bool updateRotation = true;
  bool avoidOthers = true;  // keep apart from other agents; false: pass through them

  // Returns false (with an error in the log) when the agent is not on a mesh. Cheap to
  // call every frame: the same snapped goal changes nothing, a goal that moved is slid
  // along the mesh's surface, and full searches are rationed (at most one per agent
  // every 0.5 s, a few per frame in all; the rest queue in the crowd).
  bool SetDestination(Vec3 target);
  // The snapped destination of the current path (the position when there is none).
  Vec3 destination() const;
  // Drops the path; the agent slows to a stop.
  void ResetPath();
  // Moves the agent (and its object) to the mesh point nearest to position.
  bool Warp(Vec3 position);

  // Path length in metres from the agent along the path's corners to the
  // destination; 0 while the agent has no path. Valid right after SetDestination.
  float remainingDistance() const;
  // The turning points of the path from the agent to the destination, ending with
  // the destination; empty while the agent has no path (or has arrived).
  std::vector<Vec3> corners() const;
  bool hasPath() const;
  bool hasArrived() const;
  bool isOnNavMesh() const;
  Vec3 velocity() const;  // m/s

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavMeshSystem;
  int crowdIndex_ = -1;
  bool hasPath_ = false;
  bool arrived_ = false;
  Vec3 destination_;
  Vec3 velocity_;
  mutable float remaining_ = 0;
  mutable bool remainingDirty_ = false;
  uint64_t writtenVersion_ = 0;  // transform version after our own last write
  Vec3 writtenPosition_;
  uint64_t goalRef_ = 0;    // mesh polygon of the snapped goal asked for
  Vec3 goal_;               // the snapped goal (destination_ is its reachable end)
  float planAge_ = 0;       // seconds since the last full path search
  bool planStale_ = false;  // the goal has moved along the surface since that search
  int yieldTo_ = -1;        // crowd index of the agent this one gives way to
  float yieldTime_ = 0;     // seconds
  float yieldAimedAt_ = 0;  // yieldTime_ when the step aside was last aimed
};

}  // namespace ash
