/*
 * Sets the Enemy object's active state from a preference. The Menu flag decides whether Start
 * applies it once or Update keeps applying it, so one copy never does both.
 */
#include "game/menu/LoadVorna.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"

using namespace ash;

void LoadVorna::Describe(ash::TypeBuilder<LoadVorna>& t) {
  t.Field("Menu", &LoadVorna::Menu);
  t.Field("Enemy", &LoadVorna::Enemy);
}

void LoadVorna::Start() {
  if (!Menu) Apply();
}

void LoadVorna::Update() {
  if (Menu) Apply();
}

void LoadVorna::Apply() {
  const int vorna = world().prefs().GetInt("Vorna", 1);
  if (vorna == 1)
    Enemy->SetActive(true);
  else if (vorna == 0)
    Enemy->SetActive(false);
}
