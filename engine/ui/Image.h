#pragma once
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace ash {

// A sprite (or, without one, a plain rectangle) tinted by color, stretched over the
// widget rectangle.
class Image : public Graphic {
 public:
  static void Describe(ash::TypeBuilder<Image>& t);
  SpritePtr sprite;
};

}  // namespace ash
