#pragma once
#include <memory>

namespace ash {

// Screen effects applied after the scene. Every value at rest leaves the image as it is.
struct ColorGrading {
  bool enabled = true;
  float contrast = 0;  // -100..100; 0 at rest
};

struct Vignette {
  bool enabled = true;
  float intensity = 0;  // 0..1; 0 at rest
  float smoothness = 0.4f;
};

struct DepthOfField {
  bool enabled = true;
  float focusDistance = 10;  // metres
  float aperture = 32;       // f-number: larger is a deeper focus
  float focalLength = 50;    // millimetres
};

struct PostProcessProfile {
  ColorGrading colorGrading;
  Vignette vignette;
  DepthOfField depthOfField;
};

using PostProcessProfilePtr = std::shared_ptr<PostProcessProfile>;

}  // namespace ash
