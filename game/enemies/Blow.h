#pragma once
// What the hunters' strike volumes share: the damage of one blow by level and the
// health it is taken from.
namespace ash {
class GameObject;
class World;
}  // namespace ash
class Health;

// d1..d4 for the stored difficulty level 1..4; d1 for any other level.
float BlowDamage(ash::World& world, float d1, float d2, float d3, float d4);
// The Health on the object that carries it; a missing one stops the caller with a
// logged error, as an unset reference does.
Health& HealthOn(const ash::GameObject& carrier);
