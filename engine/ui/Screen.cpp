/*
 * Holds the display's size, density and safe margins, cleaned up by the setters so that the layout
 * code can divide by them. The static getters read the world's Screen, or fall back to the
 * defaults when it has none.
 */
#include "engine/ui/Screen.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

namespace ash {

void Screen::SetSize(int width, int height) {
  // A zero side would make Canvas::scaleFactor take the logarithm of zero.
  width_ = std::max(1, width);
  height_ = std::max(1, height);
}

Vec2 Screen::Size(const World& world) {
  const Screen* s = world.GetSystem<Screen>();
  return s ? s->size() : Vec2{float(kDefaultWidth), float(kDefaultHeight)};
}

void Screen::SetPixelsPerMm(float pixelsPerMm) {
  pixelsPerMm_ = std::isfinite(pixelsPerMm) && pixelsPerMm > 0 ? pixelsPerMm : 0;
}

void Screen::SetSafeMargins(float left, float right, float bottom, float top) {
  const float m[4] = {left, right, bottom, top};
  // The order matters: safeArea pairs entries 0 and 1 across, 2 and 3 upwards.
  for (int i = 0; i < 4; ++i) margins_[i] = std::isfinite(m[i]) ? std::max(0.0f, m[i]) : 0;
}

Rect Screen::safeArea() const {
  // Margins too wide for the screen shrink alike, keeping the area centred between them.
  auto span = [](float size, float lo, float hi, float* start) {
    float room = std::max(0.0f, size - 1);
    // Size 100 with margins 80 and 40 has room 99, so k is 0.825: the area starts at 66 and is 1
    // pixel wide.
    float k = lo + hi > room ? room / (lo + hi) : 1;
    *start = lo * k;
    return size - (lo + hi) * k;
  };
  Rect r;
  r.width = span(float(width_), margins_[0], margins_[1], &r.x);
  r.height = span(float(height_), margins_[2], margins_[3], &r.y);
  return r;
}

float Screen::PixelsPerMm(const World& world) {
  const Screen* s = world.GetSystem<Screen>();
  return s ? s->pixelsPerMm() : 0;
}

Rect Screen::SafeArea(const World& world) {
  const Screen* s = world.GetSystem<Screen>();
  if (s) return s->safeArea();
  return {0, 0, float(kDefaultWidth), float(kDefaultHeight)};
}

}  // namespace ash
