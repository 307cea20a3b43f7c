// The hunters' share of Scene1: hunters, waypoints in the rooms, hiding spots.
// Extension point for that work; it runs after the house, the player, the screen
// controls and the game controller exist (rank 50), so it can reference them and
// add components to them through ctx.graph.Find("/GameController") and friends.
// The rooms to place waypoints in are ctx.plan->rooms and ctx.plan->corridor.
#include "ScenePart.h"

SCENE_PART(Scene1, Hunters, 50) {}
