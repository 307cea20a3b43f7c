#pragma once
#include "engine/core/System.h"
#include "engine/core/Vec2.h"
#include "engine/ui/Rect.h"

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

  // ---- Phones ------------------------------------------------------------------------
  // Pixels per millimetre of the display; 0 (the default) leaves canvases scaling from
  // their reference resolution. A value that is not finite and positive is 0.
  float pixelsPerMm() const { return pixelsPerMm_; }
  void SetPixelsPerMm(float pixelsPerMm);
  // Pixels kept clear of notches and rounded corners at each edge (negative ones are 0);
  // each side of the safe area stays at least 1 pixel.
  void SetSafeMargins(float left, float right, float bottom, float top);
  // The screen minus the margins, in pixels (the whole screen by default).
  Rect safeArea() const;

  static float PixelsPerMm(const World& world);
  static Rect SafeArea(const World& world);

 private:
  int width_ = kDefaultWidth;
  int height_ = kDefaultHeight;
  float pixelsPerMm_ = 0;
  float margins_[4] = {};  // left, right, bottom, top
};

}  // namespace ash
