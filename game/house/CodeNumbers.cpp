/*
 * Draws a four-digit code on start and then compares it, frame by frame, with the digits that
 * CodePlatta steps in this component's fields. A full match activates UnLocked.
 */
#include "game/house/CodeNumbers.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

using namespace ash;

void CodeNumbers::Describe(ash::TypeBuilder<CodeNumbers>& t) {
  t.Field("CodeNum1", &CodeNumbers::CodeNum1);
  t.Field("CodeNum2", &CodeNumbers::CodeNum2);
  t.Field("CodeNum3", &CodeNumbers::CodeNum3);
  t.Field("CodeNum4", &CodeNumbers::CodeNum4);
  t.Field("UnLocked", &CodeNumbers::UnLocked);
  t.Field("TrueCode", &CodeNumbers::TrueCode);
}

void CodeNumbers::Start() {
  TrueCode.assign(4, 0);
  std::string digits;
  for (int& digit : TrueCode) {
    // The upper bound is exclusive, so each draw gives 0 to 9. Draws are independent, so digits
    // may repeat, as in 3, 3, 0, 7.
    digit = world().random().Range(0, 10);
    digits += std::to_string(digit);
  }
  Log::Info("Doğru Kod: " + digits);
}

void CodeNumbers::Update() {
  if (TrueCode.size() < 4) return;  // a scene may set the code; fewer digits never match
  if (CodeNum1 == TrueCode[0] && CodeNum2 == TrueCode[1] && CodeNum3 == TrueCode[2] &&
      CodeNum4 == TrueCode[3]) {
    UnLocked->SetActive(true);
    Log::Info("Doğru kod girildi!");
  }
}
