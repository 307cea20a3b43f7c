#pragma once
#include "engine/core/Behaviour.h"

// Applies the stored "Quality" as the graphics quality level every frame (0 when the
// key is missing).
class GraphicsSettings : public ash::Behaviour {
 public:
  void Update() override;
};
