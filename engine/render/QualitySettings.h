#pragma once

namespace ash {

class World;

// Graphics quality levels 0 (lowest) to 3; the game sets them by number.
struct QualityLevel {
  const char* name;
  float renderScale;     // scene drawn at this fraction of the window size
  bool postProcessing;   // colour grading, vignette, film grain
  bool depthOfField;     // its taps cost more than the rest of the frame on a software rasteriser
  bool linearFiltering;  // bilinear (else nearest) texture sampling
  bool mipmaps;
  int maxLights;      // real-time lights per draw
  int shadowMapSize;  // texels per side of the flashlight's shadow map; 0: no shadows
};

struct QualitySettings {
  static constexpr int kLevelCount = 4;
  static const QualityLevel& Level(int level);  // clamped to 0..3
  // Out-of-range numbers are clamped.
  static void SetQualityLevel(World& world, int level);
  static int GetQualityLevel(World& world);
};

}  // namespace ash
