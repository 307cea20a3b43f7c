/*
 * Registers the interactable flag that derived widgets check before reacting.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/TypeRegistry.h"

namespace ash {

void Selectable::Describe(ash::TypeBuilder<Selectable>& t) {
  t.Field("interactable", &Selectable::interactable);
}

}  // namespace ash
