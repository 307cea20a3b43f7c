#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Quat.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

// A head that turns toward a target while isLook, under one parent, and back to its
// rest rotation under another.
class AnimationLookAt : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<AnimationLookAt>& t);

  // Records the rest rotation.
  void Start() override;
  void Update() override;

  // Fields, in declaration order.
  ash::Ref<ash::Transform> lookAtTarget;
  float rotationSpeed = 5;  // blend factor per second
  bool isLook = false;
  ash::Quat initialRotation;                 // local, recorded on creation
  ash::Ref<ash::Transform> MomHeadIndepent;  // parent while looking
  ash::Ref<ash::Transform> MomHead;          // parent otherwise
};
