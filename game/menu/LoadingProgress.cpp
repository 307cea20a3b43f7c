/*
 * Draws scene loading progress as a bar and a percentage. Start registers a listener with the
 * world, which passes each reported fraction to Show until OnDestroy removes it.
 */
#include "game/menu/LoadingProgress.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace ash;

void LoadingProgress::Describe(ash::TypeBuilder<LoadingProgress>& t) {
  t.Field("Screen", &LoadingProgress::Screen);
  t.Field("Fill", &LoadingProgress::Fill);
  t.Field("Percent", &LoadingProgress::Percent);
}

void LoadingProgress::Start() {
  listener_ = world().AddLoadListener([this](float fraction) { Show(fraction); });
}

// The listener captures this object, so it must not outlive it.
void LoadingProgress::OnDestroy() { world().RemoveLoadListener(listener_); }

void LoadingProgress::Show(float fraction) {
  if (!Screen->activeInHierarchy()) return;
  fraction = std::clamp(fraction, 0.0f, 1.0f);
  Fill->anchorMax.x = fraction;
  // Rounded down, so 0.999 reads 99% and 100% appears only at a full 1.
  Percent->text = "Loading the house... " + std::to_string(int(std::floor(fraction * 100))) + "%";
}
