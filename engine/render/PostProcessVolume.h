#pragma once
#include "engine/core/Behaviour.h"
#include "engine/render/PostProcessProfile.h"

namespace ash {

// Applies its profile to the whole screen while enabled (the first enabled volume wins).
class PostProcessVolume : public Behaviour {
 public:
  static void Describe(ash::TypeBuilder<PostProcessVolume>& t);
  PostProcessProfilePtr profile = std::make_shared<PostProcessProfile>();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace ash
