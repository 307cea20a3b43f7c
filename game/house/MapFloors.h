#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/Vec3.h"

namespace ash {
class RectTransform;
}

// The map shows one floor of the house at a time, large enough to read on a phone:
// the floor the player is on when the map opens, another one from the floor switch
// until it closes. A marker shows where the player stands while his floor is shown.
// Sits on the map display, which the map button shows and hides.
class MapFloors : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<MapFloors>& t);

  // The map was shown: its next step turns to the player's floor.
  void OnEnable() override;
  // The player's floor on opening; the marker, every frame.
  void Update() override;

  // Bound to the floor switch: shows floor index (0 is the lowest). An index outside
  // Floors is an error and changes nothing.
  void ShowFloor(int index);
  // The index of the floor the player is on, from his height.
  int PlayersFloor() const;

  // Fields, in declaration order.
  std::vector<ash::Ref<ash::GameObject>> Floors;    // each floor's drawing, lowest first
  std::vector<ash::Ref<ash::GameObject>> Switches;  // per floor: the switch's mark that it is shown
  std::vector<float> floorFrom;  // metres: per floor, the player's height from which he is on it
  ash::Ref<ash::Transform> Player;
  ash::Ref<ash::RectTransform> Marker;  // optional: the player's place on the drawing
  ash::Vec3 centre;                     // the house's point drawn at the drawings' centre (y unused)
  float pixelsPerMetre = 70;            // canvas units per metre of the drawings
  int shownFloor = -1;                  // the floor shown; -1 before the map first opens

 private:
  bool opened_ = false;
};
