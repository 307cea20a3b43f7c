#include "engine/render/QualitySettings.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/Renderer.h"

namespace ash {

namespace {
// The one table of what each level means.
constexpr QualityLevel kLevels[QualitySettings::kLevelCount] = {
    //  name       scale  post   dof    linear mips  lights shadow map
    {"Low", 0.5f, false, false, false, false, 2, 0},
    {"Medium", 0.75f, true, false, true, false, 4, 512},
    {"High", 1.0f, true, true, true, true, 8, 1024},
    {"Ultra", 1.25f, true, true, true, true, 8, 2048},  // supersampled
};
}  // namespace

const QualityLevel& QualitySettings::Level(int level) {
  return kLevels[std::clamp(level, 0, kLevelCount - 1)];
}

void QualitySettings::SetQualityLevel(World& world, int level) {
  if (auto* r = world.GetSystem<Renderer>()) r->SetQualityLevel(level);
}

int QualitySettings::GetQualityLevel(World& world) {
  auto* r = world.GetSystem<Renderer>();
  return r ? r->qualityLevel() : 0;
}

}  // namespace ash
