#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/Vec3.h"

namespace ash {

// While enabled, turns a transform so that its forward (+z) axis points at a target,
// every frame after the clips are sampled (FramePhase::Constraints). When disabled it
// writes nothing, so the transform keeps whatever the clips (or game code) set.
class LookAtConstraint : public Behaviour {
 public:
  static void Describe(ash::TypeBuilder<LookAtConstraint>& t);
  Ref<Transform> target;      // what to look at; unset while enabled: an error is logged once
  Ref<Transform> source;      // the transform to turn; unset: this object's own
  Vec3 worldUp = Vec3::Up();  // up hint of the aimed rotation
  Vec3 rotationOffset;        // Euler degrees applied after aiming (a model whose face is not +z)
  float weight = 1;           // 0..1: blend from the current rotation to the aimed one

  // Engine: applies the constraint once (called by the clip system).
  void Apply();

  void OnEnable() override;
  void OnDisable() override;

 private:
  bool reportedMissing_ = false;
};

}  // namespace ash
