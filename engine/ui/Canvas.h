#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Vec2.h"

namespace ash {

class Graphic;
class World;

// Root of a widget tree drawn over the screen. It scales with the screen from a
// reference resolution: scale = widthRatio^(1 - match) * heightRatio^match, so 0 keeps
// the reference width on screen, 1 the reference height. The canvas's rectangle covers
// the whole screen in canvas units (screen size / scale), its origin at the screen's
// centre. A disabled canvas hides everything under it; a RectTransform on the canvas
// object itself is ignored.
//
// On a phone (the screen knows its pixels per millimetre) the reference height is
// kPhoneShortSideMm long instead, so touch targets keep their size under the thumb on
// every phone, unless the safe area would then hold less than kMinimumShare of the
// reference on either side; the canvas's rectangle is the screen's safe area, and
// only graphics stretched over the whole canvas (fades, backdrops) cover the screen
// to its edges.
class Canvas : public Behaviour {
 public:
  static void Describe(ash::TypeBuilder<Canvas>& t);
  // The short side of a 6-inch phone held in landscape.
  static constexpr float kPhoneShortSideMm = 65;
  static constexpr float kMinimumShare = 0.75f;

  Vec2 referenceResolution{1280, 720};  // canvas units; a zero side disables scaling
  float matchWidthOrHeight = 0;         // 0..1
  int sortingOrder = 0;                 // higher draws on top of lower

  // Screen pixels per canvas unit.
  float scaleFactor() const;
  // Canvas size in canvas units (of the safe area).
  Vec2 size() const;

  // The nearest canvas on the object or above it; null when none.
  static Canvas* Of(const GameObject& object);
  // Active, enabled canvases without a canvas above them, bottom first (sorting
  // order, then scene order).
  static std::vector<Canvas*> RootCanvases(const World& world);
  // Graphics of this canvas that are shown (active, enabled), in draw order: a
  // parent before its children, earlier siblings before later ones; later is on top.
  std::vector<Graphic*> GraphicsInDrawOrder() const;
  // The shown graphics of every root canvas, bottom first.
  static std::vector<Graphic*> AllGraphicsInDrawOrder(const World& world);
};

}  // namespace ash
