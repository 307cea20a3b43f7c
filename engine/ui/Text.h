#pragma once
#include <string>

#include "engine/ui/Graphic.h"

namespace ash {

// Where a text sits in its rectangle.
enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8,
};

// A line or block of text. Unlike images, texts catch no pointers unless asked, so
// that hints and messages shown over the controls do not block them.
class Text : public Graphic {
 public:
  static void Describe(ash::TypeBuilder<Text>& t);
  Text() { raycastTarget = false; }

  std::string font;   // font asset path (TrueType); empty: the default font
  int fontSize = 24;  // canvas units
  TextAnchor alignment = TextAnchor::UpperLeft;
  std::string text;
};

}  // namespace ash
