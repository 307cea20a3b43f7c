#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

namespace ash {

class RectTransform;

// Something drawn in a widget rectangle (the RectTransform on the same object).
// Shown while active and enabled; then, with raycastTarget, it also catches pointers
// over its rectangle, whatever its colour's alpha.
class Graphic : public Behaviour {
 public:
  static void Describe(ash::TypeBuilder<Graphic>& t);
  Color color = Color::White();
  bool raycastTarget = true;

  // The object's RectTransform; null when it has none (then nothing is drawn).
  RectTransform* rectTransform() const;
};

}  // namespace ash
