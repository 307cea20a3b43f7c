/*
 * Registers the player components with the type registry, each under its class name and with
 * ash::Behaviour as its base.
 */
#include "game/player/PlayerTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/player/ContextButton.h"
#include "game/player/DropItems.h"
#include "game/player/FirstPersonController.h"
#include "game/player/FollowTransform.h"
#include "game/player/HandInteract.h"
#include "game/player/InventoryController.h"
#include "game/player/JoystickScript.h"
#include "game/player/ShowHideHand.h"
#include "game/player/TakeItems.h"
#include "game/player/TouchpadScript.h"

// The names are plain strings: renaming a class does not change the name it is registered under,
// so the two must be kept in step by hand.
void RegisterPlayerTypes(ash::TypeRegistry& t) {
  t.Add<FirstPersonController, ash::Behaviour>("FirstPersonController");
  t.Add<FollowTransform, ash::Behaviour>("FollowTransform");
  t.Add<JoystickScript, ash::Behaviour>("JoystickScript");
  t.Add<TouchpadScript, ash::Behaviour>("TouchpadScript");
  // Only the Behaviour base is given here; ContextButton finds the ControlHandler side of a
  // component by dynamic_cast instead.
  t.Add<HandInteract, ash::Behaviour>("HandInteract");
  t.Add<TakeItems, ash::Behaviour>("TakeItems");
  t.Add<DropItems, ash::Behaviour>("DropItems");
  t.Add<InventoryController, ash::Behaviour>("InventoryController");
  t.Add<ShowHideHand, ash::Behaviour>("ShowHideHand");
  t.Add<ContextButton, ash::Behaviour>("ContextButton");
}
