#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace ash {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

const std::string& Component::TypeName() const {
  static const std::string kUnregistered = "Component";
  return type_ ? type_->name : kUnregistered;
}

bool Component::IsActiveAndEnabled() const { return owner_ && owner_->activeInHierarchy(); }

}  // namespace ash
