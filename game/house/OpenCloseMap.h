#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace ash {
class Button;
}
class InventoryController;

// The map display and its button: the map cannot be opened, and closes, while the
// player carries a tool.
class OpenCloseMap : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<OpenCloseMap>& t);

  void Update() override;

  void OpenMap();   // bound to the map button
  void CloseMap();  // bound to the map's close control

  // Fields, in declaration order.
  ash::Ref<InventoryController> Inventory;
  ash::Ref<ash::Button> MapButton;
  ash::Ref<ash::GameObject> Map;
  ash::Ref<ash::GameObject> MapOn;   // shown while the map is open
  ash::Ref<ash::GameObject> MapOff;  // shown while it is closed
};
