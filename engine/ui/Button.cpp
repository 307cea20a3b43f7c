#include "engine/ui/Button.h"

#include "engine/core/TypeRegistry.h"

namespace ash {

ASH_COMPONENT(Button, ash::Selectable) { t.Field("onClick", &Button::onClick); }

void Button::OnPointerClick(const PointerEvent&) {
  if (IsInteractable()) onClick.Invoke();
}

}  // namespace ash
