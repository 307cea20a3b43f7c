#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Vec3.h"

// Puts its object on another object's position every frame and turns it toward that
// object's rotation at a limited rate, so it lags behind fast turns (hand-held tools
// after the camera).
class FollowTransform : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<FollowTransform>& t);
  ash::Vec3 vectOffset;                // own position minus goFollow's, at creation; unused after
  ash::Ref<ash::GameObject> goFollow;  // the object followed
  ash::Ref<ash::GameObject> Player;    // following happens only while this is active
  float speed = 3;                     // rotation blend factor per second

  void Start() override;
  void Update() override;
};
