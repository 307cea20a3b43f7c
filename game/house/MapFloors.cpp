/*
 * Switches between floor drawings and places the player's marker on the one shown. Enabling only
 * sets a flag; the next Update picks the player's floor before it handles the marker, and
 * ShowFloor may override that choice until the map is enabled again.
 */
#include "game/house/MapFloors.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

using namespace ash;

void MapFloors::Describe(ash::TypeBuilder<MapFloors>& t) {
  t.Field("Floors", &MapFloors::Floors);
  t.Field("Switches", &MapFloors::Switches);
  t.Field("floorFrom", &MapFloors::floorFrom);
  t.Field("Player", &MapFloors::Player);
  t.Field("Marker", &MapFloors::Marker);
  t.Field("centre", &MapFloors::centre);
  t.Field("pixelsPerMetre", &MapFloors::pixelsPerMetre);
  t.Field("shownFloor", &MapFloors::shownFloor);
  t.Operation("ShowFloor", &MapFloors::ShowFloor);
}

void MapFloors::OnEnable() { opened_ = true; }

// The last threshold reached wins, so floorFrom must ascend: with 0, 3, 6 a height of 4 gives
// floor 1. Entry 0 is never read, so anything lower is still floor 0.
int MapFloors::PlayersFloor() const {
  const float y = Player->position().y;
  int floor = 0;
  for (size_t i = 1; i < floorFrom.size(); ++i)
    if (y >= floorFrom[i]) floor = int(i);
  return floor;
}

void MapFloors::ShowFloor(int index) {
  if (index < 0 || size_t(index) >= Floors.size())
    throw std::out_of_range(Str("no floor ", index, " on the map: Floors holds ", Floors.size()));
  shownFloor = index;
  for (size_t i = 0; i < Floors.size(); ++i) {
    Floors[i]->SetActive(int(i) == index);
    if (i < Switches.size() && Switches[i]) Switches[i]->SetActive(int(i) == index);
  }
}

void MapFloors::Update() {
  if (opened_) {
    opened_ = false;
    ShowFloor(PlayersFloor());
  }
  if (!Marker) return;
  const bool here = shownFloor == PlayersFloor();
  Marker->gameObject().SetActive(here);
  if (!here) return;
  const Vec3 p = Player->position();
  // World x maps across and z up the drawing: at 70 units per metre, 2 m past centre.x gives 140.
  Marker->anchoredPosition = {(p.x - centre.x) * pixelsPerMetre, (p.z - centre.z) * pixelsPerMetre};
}
