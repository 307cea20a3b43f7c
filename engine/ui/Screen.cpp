#include "engine/ui/Screen.h"

#include <algorithm>

#include "engine/core/World.h"

namespace ash {

void Screen::SetSize(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
}

Vec2 Screen::Size(const World& world) {
  const Screen* s = world.GetSystem<Screen>();
  return s ? s->size() : Vec2{float(kDefaultWidth), float(kDefaultHeight)};
}

}  // namespace ash
