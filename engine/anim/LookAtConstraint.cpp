/*
 * Turns a transform towards a target by computing the full aimed rotation and blending to it by
 * weight. It registers with AnimationSystem only while enabled, and that system calls Apply.
 */
#include "engine/anim/LookAtConstraint.h"

#include <algorithm>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace ash {

void LookAtConstraint::Apply() {
  Transform* aim = target.Get();
  if (!aim) {
    // Once per loss, not every frame: the constraint is evaluated 60 times a second.
    if (!reportedMissing_)
      Log::Error(Str("MissingReferenceError: the field 'target' of LookAtConstraint on '",
                     gameObject().Path(), "' is not set or its target was destroyed"));
    reportedMissing_ = true;
    return;
  }
  // Rearms the error, so a target lost again later is reported again.
  reportedMissing_ = false;
  // A source that was never set has no handle and falls through to this object's own transform.
  if (!source && source.RawHandle()) return;  // its source was destroyed: never turn this object instead
  Transform& turned = source ? *source.Get() : transform();
  Vec3 dir = aim->position() - turned.position();
  // Within 1e-5 units there is no usable direction, so the rotation stays.
  if (dir.SqrLength() < 1e-10f) return;
  // Multiplied on the right, the offset turns about the aimed axes, not the world's.
  Quat aimed = Quat::LookRotation(dir, worldUp) * Quat::FromEuler(rotationOffset);
  float w = std::clamp(weight, 0.0f, 1.0f);
  if (w <= 0) return;
  turned.SetRotation(w >= 1 ? aimed : Quat::Slerp(turned.rotation(), aimed, w));
}

void LookAtConstraint::OnEnable() {
  if (auto* sys = world().GetSystem<AnimationSystem>()) sys->Add(*this);
}

void LookAtConstraint::OnDisable() {
  if (auto* sys = world().GetSystem<AnimationSystem>()) sys->Remove(*this);
}

void LookAtConstraint::Describe(ash::TypeBuilder<LookAtConstraint>& t) {
  t.Field("target", &LookAtConstraint::target);
  t.Field("source", &LookAtConstraint::source);
  t.Field("worldUp", &LookAtConstraint::worldUp);
  t.Field("rotationOffset", &LookAtConstraint::rotationOffset);
  t.Field("weight", &LookAtConstraint::weight);
}

}  // namespace ash
