#pragma once
// A small walled-off test ground for the hunters: a baked floor, a player with a
// camera, waypoints, and hunters and eyes assembled the way the house wires them.
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/LookAtConstraint.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/enemies/EnemyAIMom.h"
#include "game/enemies/EnemyAIVorna.h"
#include "game/enemies/EnemyEye.h"
#include "game/enemies/EnemyEyeVorna.h"

namespace hunters_test {

inline constexpr float kFrame = 1.0f / 60.0f;

inline float Speed(ash::NavMeshAgent* agent) { return agent->velocity().Length(); }

struct MomRig {
  ash::GameObject* object = nullptr;
  EnemyAIMom* ai = nullptr;
  ash::NavMeshAgent* agent = nullptr;
  ash::Animation* anim = nullptr;
  ash::Transform* head = nullptr;
};

struct VornaRig {
  ash::GameObject* object = nullptr;
  EnemyAIVorna* ai = nullptr;
  ash::NavMeshAgent* agent = nullptr;
  ash::Animation* anim = nullptr;
  ash::Transform* head = nullptr;
  ash::LookAtConstraint* look = nullptr;
  ash::Transform* noise = nullptr;  // Object1
};

class HunterWorld {
 public:
  // The floor is floorSize metres square around the origin, baked at once.
  explicit HunterWorld(int difficulty = 1, float floorSize = 30);

  ash::World world;
  ash::GameObject* player = nullptr;
  ash::Transform* camera = nullptr;  // the player's eye height, 1.6 m above its feet

  ash::Transform* AddWaypoint(ash::Vec3 p);
  // Hunters stand still until their patrol moves them: each gets the waypoints given
  // (their own spot when none), wait bounds 0 and an approach distance that never fires.
  MomRig AddMom(ash::Vec3 at, std::vector<ash::Transform*> waypoints = {});
  VornaRig AddVorna(ash::Vec3 at, std::vector<ash::Transform*> waypoints = {});
  // An eye on an object of its own at the given pose, looking along forward.
  EnemyEye* AddMomEye(EnemyAIMom* hunter, ash::Vec3 at, ash::Vec3 forward);
  EnemyEyeVorna* AddVornaEye(EnemyAIVorna* hunter, ash::Vec3 at, ash::Vec3 forward);
  // A solid box on the given layer, kept out of the navigation mesh.
  ash::GameObject* AddBlock(ash::Vec3 center, ash::Vec3 size, const std::string& layer = "Default");

  // Puts the player's feet there; the camera follows.
  void PlacePlayer(ash::Vec3 feet);
  // Puts the player's feet so that the straight-line distance from `from` is exactly d
  // in float arithmetic, along +x.
  void PlacePlayerAtExactDistance(ash::Vec3 from, float d);

  void Frame() { world.Step(kFrame); }
  void Run(float seconds);
  // Steps until pred holds or the time runs out; returns whether it held.
  template <typename Pred>
  bool RunUntil(float seconds, Pred pred) {
    for (float t = 0; t < seconds; t += kFrame) {
      Frame();
      if (pred()) return true;
    }
    return false;
  }

  ash::LayerMask obstacleMask;  // "Default"
  std::vector<ash::Transform*> waypointsMade;

 private:
  void Rig(ash::GameObject& hunter, ash::NavMeshAgent*& agent, ash::Animation*& anim, ash::Transform*& head);
};

// A point along +x from `from` whose float distance to it is exactly d (pick d with an
// exact square, such as 2.5 or 3.125).
ash::Vec3 PointAtExactDistance(ash::Vec3 from, float d);

// Horizontal distance between two points (agents stand a little above the floor).
float Flat(ash::Vec3 a, ash::Vec3 b);

}  // namespace hunters_test
