/*
 * Reads the level from the preferences on each call, without range checking it.
 */
#include "game/enemies/Difficulty.h"

#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"

int DifficultyLevel(ash::World& world) { return world.prefs().GetInt("Difficulty", 1); }
