/*
 * Registers onClick as a scene field and runs it on a click, provided the button is interactable
 * at that moment.
 */
#include "engine/ui/Button.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/UiFieldTraits.h"

namespace ash {

void Button::Describe(ash::TypeBuilder<Button>& t) { t.Field("onClick", &Button::onClick); }

void Button::OnPointerClick(const PointerEvent&) {
  if (IsInteractable()) onClick.Invoke();
}

}  // namespace ash
