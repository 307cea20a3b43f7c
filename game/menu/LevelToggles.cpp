#include "game/menu/LevelToggles.h"

#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Toggle.h"

using namespace ash;

void ShowStoredLevel(LevelToggleList toggles, int level) {
  if (level < 1 || level > int(toggles.size())) return;
  // The chosen one first: in an exclusive group, turning the others off first could
  // be refused while no toggle is on.
  (*toggles[level - 1])->SetIsOn(true);
  for (int i = 0; i < int(toggles.size()); ++i)
    if (i != level - 1) (*toggles[i])->SetIsOn(false);
}

void StoreLevelToggles(World& world, const char* key, LevelToggleList toggles) {
  for (int i = 0; i < int(toggles.size()); ++i)
    if ((*toggles[i])->isOn) world.prefs().SetInt(key, i + 1);
  world.prefs().Save();
}

void FollowLevelToggles(Component& owner, LevelToggleList toggles, std::function<void()> onChange) {
  for (Ref<Toggle>* toggle : toggles)
    (*toggle)->onValueChanged.AddListener(owner, [onChange](bool) { onChange(); });
}
