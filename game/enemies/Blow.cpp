/*
 * Turns the stored difficulty level into the damage of one blow and finds the Health component on
 * a given object.
 */
#include "game/enemies/Blow.h"

#include "game/enemies/Difficulty.h"
#include "game/enemies/Health.h"
#include "game/enemies/RequiredPart.h"

float BlowDamage(ash::World& world, float d1, float d2, float d3, float d4) {
  const float damage[4] = {d1, d2, d3, d4};
  // Level 3 selects row 2, so d3; level 7 selects row 0, so d1.
  return damage[DifficultyRow(DifficultyLevel(world))];
}

Health& HealthOn(const ash::GameObject& carrier) {
  return RequiredPart<Health>(carrier, "Health on GameController");
}
