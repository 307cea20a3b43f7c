/*
 * Derives what the player sees in hand from two flags. Other code sets or clears the flags, and
 * Update brings the prompt and models in line every frame, so changing a flag is enough.
 */
#include "game/player/InventoryController.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

using namespace ash;

void InventoryController::Describe(ash::TypeBuilder<InventoryController>& t) {
  t.Field("HaveCrowbar", &InventoryController::HaveCrowbar);
  t.Field("HaveBensin", &InventoryController::HaveBensin);
  t.Field("HaveSomething", &InventoryController::HaveSomething);
  t.Field("DropText", &InventoryController::DropText);
  t.Field("BensinHand", &InventoryController::BensinHand);
  t.Field("CrowbarHand", &InventoryController::CrowbarHand);
  t.Operation("Reset", &InventoryController::Reset);
}

void InventoryController::Start() { Reset(); }

void InventoryController::Update() {
  if (HaveBensin || HaveCrowbar) {
    HaveSomething = true;
    DropText->SetActive(true);
  } else {
    DropText->SetActive(false);
    HaveSomething = false;
  }
  // Set from the flags each frame, so activating a model directly lasts only until the next
  // Update.
  BensinHand->SetActive(HaveBensin);
  CrowbarHand->SetActive(HaveCrowbar);
}

// Hides nothing itself: the models and the prompt disappear at the next Update.
void InventoryController::Reset() {
  HaveCrowbar = false;
  HaveBensin = false;
}
