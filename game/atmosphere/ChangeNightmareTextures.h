#pragma once
#include "engine/core/Behaviour.h"
#include "engine/render/Texture.h"

// Every frame, the main texture of the first material of its mesh renderer (or else its
// skinned mesh renderer) follows "Nightmare", an absent key counting as nightmare mode.
class ChangeNightmareTextures : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<ChangeNightmareTextures>& t);
  void Update() override;

  // Fields, in declaration order.
  ash::TexturePtr Normal;
  ash::TexturePtr Nightmare;
};
