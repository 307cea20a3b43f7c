#include "engine/ui/Selectable.h"

#include "engine/core/TypeRegistry.h"

namespace ash {

ASH_COMPONENT(Selectable, ash::Behaviour) { t.Field("interactable", &Selectable::interactable); }

}  // namespace ash
