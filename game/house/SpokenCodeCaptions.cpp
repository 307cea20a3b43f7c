/*
 * Builds a caption line digit by digit and hides it after a quiet spell. Begin empties the line,
 * then each Show appends a digit and starts its own HideLater. The sequences share the shown_
 * counter, by which an older one knows it has been overtaken.
 */
#include "game/house/SpokenCodeCaptions.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Text.h"

using namespace ash;

void SpokenCodeCaptions::Describe(ash::TypeBuilder<SpokenCodeCaptions>& t) {
  t.Field("Caption", &SpokenCodeCaptions::Caption);
  t.Field("holdSeconds", &SpokenCodeCaptions::holdSeconds);
  t.Sequence("HideLater", &SpokenCodeCaptions::HideLater);
}

bool SpokenCodeCaptions::Enabled() { return world().prefs().GetInt(kPreference, 0) == 1; }

void SpokenCodeCaptions::Begin() { line_.clear(); }

void SpokenCodeCaptions::Show(int digit) {
  if (!Enabled()) return;
  // Digits 4 and then 7 read "Disc: 4  7".
  line_ += (line_.empty() ? "" : "  ") + std::to_string(digit);
  Caption->text = "Disc: " + line_;
  Caption->gameObject().SetActive(true);
  ++shown_;
  StartSequence("HideLater", HideLater());
}

Sequence SpokenCodeCaptions::HideLater() {
  // Show raises the counter before starting this, so the snapshot includes its own digit.
  const int shownBefore = shown_;
  co_await Wait{holdSeconds};
  if (shown_ == shownBefore) Caption->gameObject().SetActive(false);  // no later digit
}
