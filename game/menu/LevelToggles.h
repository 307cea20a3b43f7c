#pragma once
#include <functional>
#include <span>

#include "engine/core/Ref.h"

namespace ash {
class Component;
class Toggle;
class World;
}  // namespace ash

// Steps the menu's two level groups (difficulty, quality) share. toggles[i] is the
// toggle of level i + 1.
using LevelToggleList = std::span<ash::Ref<ash::Toggle>* const>;

// Turns the toggle of this level on and the others off; a level outside the group
// leaves every toggle as it is.
void ShowStoredLevel(LevelToggleList toggles, int level);
// Writes key = the level of each toggle that is on, in order (so the last one on wins,
// and none on writes nothing), then saves the store.
void StoreLevelToggles(ash::World& world, const char* key, LevelToggleList toggles);
// Runs onChange after every change of any of the toggles, on or off.
void FollowLevelToggles(ash::Component& owner, LevelToggleList toggles, std::function<void()> onChange);
