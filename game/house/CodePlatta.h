#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Sprite.h"

namespace ash {
class Image;
}
class CodeNumbers;

// The code panel: a position is selected, then its digit stepped up or down.
class CodePlatta : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<CodePlatta>& t);

  // Draws the four digits.
  void Start() override;

  // Bound to the four position controls (1..4); any other value selects none.
  void SetCodeIndex(int index);
  // Step the selected digit with wrap-around (9 -> 0, 0 -> 9); redraw either way.
  void Plus();
  void Minus();
  void UpdateCodeImages();

  // Fields, in declaration order.
  ash::Ref<CodeNumbers> GameController;  // holds the dialled digits
  ash::Ref<ash::Image> Code1Bild;
  ash::Ref<ash::Image> Code2Bild;
  ash::Ref<ash::Image> Code3Bild;
  ash::Ref<ash::Image> Code4Bild;
  std::vector<ash::SpritePtr> NumberSprites;  // by digit, 10 entries
  int codeIndex = 0;

 private:
  int* SelectedDigit() const;  // null when no position is selected
};
