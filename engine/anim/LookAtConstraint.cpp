#include "engine/anim/LookAtConstraint.h"

#include "engine/core/TypeRegistry.h"

namespace ash {

void LookAtConstraint::Apply() {}
void LookAtConstraint::OnEnable() {}
void LookAtConstraint::OnDisable() {}

ASH_COMPONENT(LookAtConstraint, ash::Behaviour) {
  t.Field("target", &LookAtConstraint::target);
  t.Field("source", &LookAtConstraint::source);
  t.Field("worldUp", &LookAtConstraint::worldUp);
  t.Field("rotationOffset", &LookAtConstraint::rotationOffset);
  t.Field("weight", &LookAtConstraint::weight);
}

}  // namespace ash
