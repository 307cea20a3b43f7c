#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace ash {
class World;
}

// One of the waypoints, drawn uniformly (the same one may come again). Raises an error
// naming the field when the list is empty; an unset entry raises when it is used.
ash::Ref<ash::Transform> PickRandomWaypoint(ash::World& world,
                                            const std::vector<ash::Ref<ash::Transform>>& waypoints);
