#include "game/player/TakeItems.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/house/openable/InteractionRay.h"
#include "game/player/DropItems.h"
#include "game/player/InventoryController.h"

using namespace ash;

void TakeItems::Describe(ash::TypeBuilder<TakeItems>& t) {
  t.Field("Drop", &TakeItems::Drop);
  t.Field("Camera", &TakeItems::Camera);
  t.Field("Inventory", &TakeItems::Inventory);
  t.Operation("Take", &TakeItems::Take);
}

GameObject* TakeItems::ToolAhead() const {
  RaycastHit hit;
  if (!CastInteractionRay(*Camera, AllButPlayerLayer(world()), hit)) return nullptr;
  GameObject& tool = hit.gameObject();
  return tool.CompareTag("crowbar") || tool.CompareTag("bensindunk") ? &tool : nullptr;
}

bool TakeItems::WouldAct(std::string_view operation) const { return operation == "Take" && ToolAhead(); }

void TakeItems::Take() {
  GameObject* ahead = ToolAhead();
  if (!ahead) return;
  GameObject& tool = *ahead;
  const bool crowbar = tool.CompareTag("crowbar");
  // The flags, not HaveSomething: that one is refreshed per frame, and a second take
  // before the next frame would otherwise overwrite the first tool and lose it.
  if (Inventory->HaveCrowbar || Inventory->HaveBensin) Drop->DropObject();
  (crowbar ? Inventory->HaveCrowbar : Inventory->HaveBensin) = true;
  Drop->TakedObject = &tool;
  tool.SetActive(false);
}
