#pragma once
#include <unordered_map>

#include "engine/core/Quat.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace ash {
class GameObject;
}  // namespace ash

// What either hunter keeps between frames beside her scene fields; HunterCore's steps
// own it.
struct HunterState {
  HunterState() { sonHedef.SetFieldName("sonHedef"); }

  ash::Quat initialHeadRotation;      // headTransform's pose on the body at creation
  ash::Ref<ash::Transform> sonHedef;  // the waypoint drawn last

  // Doors and attacks.
  // Agent speed when a door was last met; nothing reads it back. Walking on past the door
  // could not use it: each later frame of a stopped wait stores the 0 set the frame before.
  float NavMeshOldSpeed = 0;
  // Per door object: whether this hunter has opened it. Entries are never removed.
  std::unordered_map<const ash::GameObject*, bool> doorStates;
  int pendingBreakDoors = 0;     // this door wait's BreakDoor calls still to come
  bool openedThisWait = false;   // one of them opened the door
  bool attackRepeating = false;  // the one repeating "Attack" is scheduled
};
