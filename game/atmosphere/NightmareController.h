#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"

namespace ash {
class Image;
}

// Follows "Nightmare" and "Darker" every frame: tints the UI images, sets the fog
// colour and the sky. It has the last word over LoadDarker's fog and sky.
class NightmareController : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<NightmareController>& t);
  void Update() override;

  // Fields, in declaration order.
  std::vector<ash::Ref<ash::Image>> UI;  // tinted every frame
  ash::MaterialPtr SkyBox;               // sky with neither mode on
  ash::MaterialPtr SkyBoxNM;             // sky in nightmare mode without darker mode
  ash::Color FogColor;                   // fog with neither mode on
  ash::Color FogColorNM;                 // tint of the UI images in nightmare mode
  bool Menu = false;                     // not read
};
