/*
 * Keeps the map and its two indicator objects in step, and ties both to the inventory: while
 * something is carried, Update closes an open map and disables the button.
 */
#include "game/house/OpenCloseMap.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "game/player/InventoryController.h"

using namespace ash;

void OpenCloseMap::Describe(ash::TypeBuilder<OpenCloseMap>& t) {
  t.Field("Inventory", &OpenCloseMap::Inventory);
  t.Field("MapButton", &OpenCloseMap::MapButton);
  t.Field("Map", &OpenCloseMap::Map);
  t.Field("MapOn", &OpenCloseMap::MapOn);
  t.Field("MapOff", &OpenCloseMap::MapOff);
  t.Operation("OpenMap", &OpenCloseMap::OpenMap);
  t.Operation("CloseMap", &OpenCloseMap::CloseMap);
}

void OpenCloseMap::OpenMap() {
  MapOn->SetActive(true);
  MapOff->SetActive(false);
  Map->SetActive(true);
}

void OpenCloseMap::CloseMap() {
  MapOn->SetActive(false);
  MapOff->SetActive(true);
  Map->SetActive(false);
}

void OpenCloseMap::Update() {
  const bool carrying = Inventory->HaveSomething;
  // Testing activeSelf limits CloseMap to frames where the map is open, rather than repeating it
  // while the player carries something.
  if (carrying && Map->activeSelf()) CloseMap();
  MapButton->interactable = !carrying;
}
