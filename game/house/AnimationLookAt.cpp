/*
 * Every frame puts the head under one of two parents, then blends its local rotation toward a
 * goal: angles computed from the target's direction, or the rest rotation kept by Start.
 */
#include "game/house/AnimationLookAt.h"

#include <algorithm>
#include <cmath>

#include "engine/core/TypeRegistry.h"

using namespace ash;

void AnimationLookAt::Describe(ash::TypeBuilder<AnimationLookAt>& t) {
  t.Field("lookAtTarget", &AnimationLookAt::lookAtTarget);
  t.Field("rotationSpeed", &AnimationLookAt::rotationSpeed);
  t.Field("isLook", &AnimationLookAt::isLook);
  t.Field("initialRotation", &AnimationLookAt::initialRotation);
  t.Field("MomHeadIndepent", &AnimationLookAt::MomHeadIndepent);
  t.Field("MomHead", &AnimationLookAt::MomHead);
}

// A local rotation depends on its parent, so this is the right rest pose under MomHead if the head
// starts there.
void AnimationLookAt::Start() { initialRotation = transform().localRotation(); }

void AnimationLookAt::Update() {
  // At speed 5 a 0.02 s frame covers a tenth of the remaining turn; from 0.2 s on the clamp lands
  // exactly on the goal.
  const float blend = std::clamp(rotationSpeed * DeltaTime(), 0.0f, 1.0f);
  if (isLook && lookAtTarget) {
    transform().SetParent(MomHeadIndepent.Require(), true);
    Vec3 d = lookAtTarget->position() - transform().position();
    const float length = d.Length();
    d = length > 1e-5f ? d / length : Vec3::Zero();
    // Not a look rotation: three angles between pairs of the direction's components.
    constexpr float kDegrees = 57.29578f;
    // A direction of (0, 0, 1) gives 90, 90 and 0 degrees.
    const Quat target = Quat::FromEuler(std::atan2(d.z, d.x) * kDegrees, std::atan2(d.z, d.y) * kDegrees,
                                        std::atan2(d.x, d.y) * kDegrees);
    transform().SetLocalRotation(Quat::Slerp(transform().localRotation(), target, blend));
  } else {
    transform().SetParent(MomHead.Require(), true);
    transform().SetLocalRotation(Quat::Slerp(transform().localRotation(), initialRotation, blend));
  }
}
