#pragma once
#include "engine/core/Behaviour.h"

namespace ash {

// The ears of spatial sources: put it on the main camera's object. With several active
// listeners the first activated one is used; with none, spatial sources play unpanned
// at full volume.
class AudioListener : public Behaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace ash
