#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/render/LightmapSettings.h"

// Darker mode, set up once on creation from "Darker" (default 1): black lightmaps at
// indices 0..3, black fog from 0.1 to 40 m, black ambient light, no sky and the
// flashlight on; otherwise the flashlight off and the scene's own lightmaps.
class LoadDarker : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<LoadDarker>& t);
  void Start() override;

  // Fields, in declaration order.
  std::string Hex = "#494949";  // not read
  ash::TexturePtr LightmapBlack;
  ash::Ref<ash::GameObject> FillLight;  // not read
  ash::Ref<ash::GameObject> Flashlight;
  ash::LightmapData lightningDataInstance;           // set on creation, not read
  ash::LightmapData Lightmap;                        // copied into lightningDataInstance in normal mode
  ash::LightmapData Lightmap2;                       // not read
  std::vector<ash::LightmapData> originalLightmaps;  // the scene's set at creation
  ash::Color LightmapColor;                          // not read
};
