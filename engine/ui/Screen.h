#pragma once
#include "engine/core/System.h"
#include "engine/core/Vec2.h"

namespace ash {

// Size of the screen in pixels, one per World. The window sets it when it opens and
// on resize; headless it stays at the default unless the runner or a test sets it.
class Screen : public System {
 public:
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 720;

  explicit Screen(World&) {}

  int width() const { return width_; }
  int height() const { return height_; }
  Vec2 size() const { return {float(width_), float(height_)}; }
  // Sizes below 1 pixel are raised to 1.
  void SetSize(int width, int height);

  // The world's screen size (the default when the system is missing).
  static Vec2 Size(const World& world);

 private:
  int width_ = kDefaultWidth;
  int height_ = kDefaultHeight;
};

}  // namespace ash
