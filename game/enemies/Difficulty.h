#pragma once

namespace ash {
class World;
}

// The difficulty level as the house reads it: "Difficulty", default 1.
int DifficultyLevel(ash::World& world);
// Row of a four-level table; a stored level outside 1..4 uses the first row.
inline int DifficultyRow(int level) { return level >= 1 && level <= 4 ? level - 1 : 0; }
