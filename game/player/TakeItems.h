#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/player/ControlHandler.h"

class DropItems;
class InventoryController;

// The take control: picks up the crowbar or the fuel can straight ahead, throwing the
// tool already carried.
class TakeItems : public ash::Behaviour, public ControlHandler {
 public:
  static void Describe(ash::TypeBuilder<TakeItems>& t);

  // Bound to the take control. Casts against every layer but "Player".
  void Take();
  // "Take": a tool lies ahead.
  bool WouldAct(std::string_view operation) const override;

  // Fields, in declaration order.
  ash::Ref<DropItems> Drop;  // throws the carried tool and remembers the taken one
  ash::Ref<ash::Transform> Camera;
  ash::Ref<InventoryController> Inventory;

 private:
  // The crowbar or fuel can that the ray hits, or null.
  ash::GameObject* ToolAhead() const;
};
