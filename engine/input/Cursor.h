#pragma once
#include "engine/core/System.h"

namespace ash {

enum class CursorLockMode { None = 0, Locked = 1, Confined = 2 };

// The desktop cursor's lock state and visibility, one per World. The window applies
// it; headless it is only recorded.
class Cursor : public System {
 public:
  explicit Cursor(World&) {}

  CursorLockMode lockState = CursorLockMode::None;
  bool visible = true;

  static CursorLockMode LockState(const World& world);
  static void SetLockState(World& world, CursorLockMode mode);
};

}  // namespace ash
