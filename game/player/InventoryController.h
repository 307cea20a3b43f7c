#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

// Which tool the player carries (at most one), and the hand-held models and drop prompt
// that show it.
class InventoryController : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<InventoryController>& t);

  // Clears both flags.
  void Start() override;
  // HaveSomething and the drop prompt, then the two hand-held models, from the flags.
  void Update() override;

  // Clears HaveCrowbar and HaveBensin.
  void Reset();

  // Fields, in declaration order.
  bool HaveCrowbar = false;
  bool HaveBensin = false;
  bool HaveSomething = false;             // refreshed each frame: stale until then
  ash::Ref<ash::GameObject> DropText;     // the drop prompt
  ash::Ref<ash::GameObject> BensinHand;   // the fuel can in hand
  ash::Ref<ash::GameObject> CrowbarHand;  // the crowbar in hand; active opens metal boxes
};
