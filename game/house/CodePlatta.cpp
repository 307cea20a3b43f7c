/*
 * Edits the dialled digits held by CodeNumbers and mirrors them as pictures. A position is
 * selected first, Plus or Minus then changes that digit in place, and all four pictures are
 * redrawn from the shared fields. No copy of the digits is kept here.
 */
#include "game/house/CodePlatta.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiFieldTraits.h"
#include "game/house/CodeNumbers.h"

using namespace ash;

void CodePlatta::Describe(ash::TypeBuilder<CodePlatta>& t) {
  t.Field("GameController", &CodePlatta::GameController);
  t.Field("Code1Bild", &CodePlatta::Code1Bild);
  t.Field("Code2Bild", &CodePlatta::Code2Bild);
  t.Field("Code3Bild", &CodePlatta::Code3Bild);
  t.Field("Code4Bild", &CodePlatta::Code4Bild);
  t.Field("NumberSprites", &CodePlatta::NumberSprites);
  t.Field("codeIndex", &CodePlatta::codeIndex);
  t.Operation("SetCodeIndex", &CodePlatta::SetCodeIndex);
  t.Operation("Plus", &CodePlatta::Plus);
  t.Operation("Minus", &CodePlatta::Minus);
  t.Operation("UpdateCodeImages", &CodePlatta::UpdateCodeImages);
}

void CodePlatta::Start() { UpdateCodeImages(); }

void CodePlatta::SetCodeIndex(int index) { codeIndex = index; }

// Returns a pointer into CodeNumbers, so writing through it changes the dialled code itself. The
// initial codeIndex of 0 falls to the default case, so steps change nothing until a position is
// chosen.
int* CodePlatta::SelectedDigit() const {
  CodeNumbers& code = *GameController;
  switch (codeIndex) {
    case 1:
      return &code.CodeNum1;
    case 2:
      return &code.CodeNum2;
    case 3:
      return &code.CodeNum3;
    case 4:
      return &code.CodeNum4;
    default:
      return nullptr;
  }
}

void CodePlatta::Plus() {
  if (int* digit = SelectedDigit()) *digit = (*digit + 1) % 10;
  UpdateCodeImages();
}

void CodePlatta::Minus() {
  // Adding 9 steps down without going negative: 0 gives 9 % 10 = 9, and 5 gives 14 % 10 = 4.
  if (int* digit = SelectedDigit()) *digit = (*digit + 9) % 10;
  UpdateCodeImages();
}

void CodePlatta::UpdateCodeImages() {
  const CodeNumbers& code = *GameController;
  auto sprite = [&](int digit) {
    // Checked before indexing, so a digit without a picture throws instead of reading past the
    // list.
    if (digit < 0 || digit >= int(NumberSprites.size()))
      throw std::out_of_range(
          Str("no digit picture for ", digit, " among the ", NumberSprites.size(), " NumberSprites"));
    return NumberSprites[size_t(digit)];
  };
  Code1Bild->sprite = sprite(code.CodeNum1);
  Code2Bild->sprite = sprite(code.CodeNum2);
  Code3Bild->sprite = sprite(code.CodeNum3);
  Code4Bild->sprite = sprite(code.CodeNum4);
}
