#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Quat.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/Vec3.h"

namespace ash {
class Animation;
struct RaycastHit;
}  // namespace ash
class Health;
class TouchpadScript;

// The stalker: never walks. From her home she jumps, at random intervals that shorten
// with the difficulty, to a free spot near the player in front of the camera, in his
// line of sight on the house's floor, and turns to face him. While PlayerEye reports
// that he looks at her, she drags his view toward herself at intervals; when he looks
// away PlayerEye sends her home (TeleportStart).
//
// Rays and the spot test ignore trigger volumes.
class IlvaneAI : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<IlvaneAI>& t);
  void Start() override;
  // Timers, the teleport when due, the gaze pull, going home after a sighting, facing
  // the player, in that order.
  void Update() override;

  // Up to 30 random spots on the disc of teleportDistance around the player, at his
  // height: the first with no collisionMask collider within 1 m, not passing the sight
  // test, with a clear line from the camera, over the house's floor and on or in front
  // of the main camera's plane. None: home.
  void Teleport();
  // A step of her yaw toward the player (lookSpeed per second).
  void LookAtPlayer();
  // Home, with the countdown restarted from teleportInterval.
  void TeleportStart();
  // Whether position lies inside the camera's cone and the ray toward it hits her own
  // body (where she stands now, not at position).
  bool IsPositionVisibleToCamera(ash::Vec3 position) const;

  ash::Ref<ash::Transform> player;  // teleport centre; its heading is turned by the pull
  ash::Ref<TouchpadScript> Cam;     // disabled for the single frame of each pull step
  ash::Ref<ash::Transform> cameraTransform;
  float teleportInterval = 10;  // s; drawn by difficulty on creation
  bool End = false;
  float teleportDistance = 20;  // m; drawn again before every teleport
  ash::LayerMask collisionMask;
  float lookSpeed = 1;  // turning factor per second
  ash::Ref<Health> HealthCs;
  float fieldOfView = 60;  // full cone of the sight test, degrees
  float SeeTimer = 0;      // s looked at without a break
  float maxDistance = 50;  // m, length of the sight ray
  ash::Ref<ash::Animation> CameraShakeAnim;
  ash::Vec3 initialPosition;  // home
  ash::Quat initialRotationCamera;
  float teleportTimer = 0;     // s to the next teleport
  float nextOverrideTime = 0;  // s to the next pull step; runs only while looked at
  bool wasLookedAt = false;    // written by PlayerEye
  bool seeIlvane = false;      // the player looks at her now; written by PlayerEye
  float overrideInterval = 0;  // s between pull steps, by difficulty

 private:
  ash::LayerMask SolidMask() const;  // what the spot's rays meet: all but the player's layer
  const ash::RaycastHit* FirstOther(const std::vector<ash::RaycastHit>& hits) const;
  bool InPlainSight(ash::Vec3 spot) const;
  bool OnTheHouseFloor(ash::Vec3 spot) const;
  void GazePull();
  void HandOverToTouchpad();
};
