/*
 * Ties a menu toggle to the stored captions choice. Start shows the stored value and then listens;
 * each later change goes through SetCaptions to the store.
 */
#include "game/menu/CaptionsToggle.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Toggle.h"

using namespace ash;

namespace {
// Read by the house's SpokenCodeCaptions.
constexpr const char* kPreference = "Captions";
}  // namespace

void CaptionsToggle::Describe(ash::TypeBuilder<CaptionsToggle>& t) {
  t.Field("toggle", &CaptionsToggle::toggle);
  t.Operation("SetCaptions", &CaptionsToggle::SetCaptions);
}

void CaptionsToggle::Start() {
  // Set without notifying, so showing the choice is not taken for a change. The default 0 matches
  // the one SpokenCodeCaptions reads.
  toggle->SetIsOnWithoutNotify(world().prefs().GetInt(kPreference, 0) == 1);
  toggle->onValueChanged.AddListener(*this, [this](bool on) { SetCaptions(on); });
}

void CaptionsToggle::SetCaptions(bool on) {
  world().prefs().SetInt(kPreference, on ? 1 : 0);
  world().prefs().Save();
}
