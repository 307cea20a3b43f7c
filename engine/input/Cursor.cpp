/*
 * Reads and writes the lock state on a world's Cursor; without one, reads give None and writes do
 * nothing.
 */
#include "engine/input/Cursor.h"

#include "engine/core/World.h"

namespace ash {

CursorLockMode Cursor::LockState(const World& world) {
  const Cursor* c = world.GetSystem<Cursor>();
  return c ? c->lockState : CursorLockMode::None;
}

void Cursor::SetLockState(World& world, CursorLockMode mode) {
  if (Cursor* c = world.GetSystem<Cursor>()) c->lockState = mode;
}

}  // namespace ash
