#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"

namespace ash {
class RendererComponent;
}

// Swaps the main textures of up to three materials of its own renderer between normal
// and nightmare mode, while the store holds "Nightmare": once on creation, or every
// frame with Menu on.
class ChangeTexturesNightmare : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<ChangeTexturesNightmare>& t);
  // With fewer than 3 materials only the first changes; materials past the third never.
  void SetNightmareTextures();
  void SetNormalTextures();

  void Start() override;
  void Update() override;

  // Fields, in declaration order.
  ash::TexturePtr normalTextureMain;
  ash::TexturePtr normalTextureSecondary;
  ash::TexturePtr normalTextureTertiary;
  bool Menu = false;  // follow the store every frame instead of once on creation
  ash::TexturePtr nightmareTextureMain;
  ash::TexturePtr nightmareTextureSecondary;
  ash::TexturePtr nightmareTextureTertiary;
  ash::Ref<ash::RendererComponent> objRenderer;  // found on creation

 private:
  void FollowStore();
};
