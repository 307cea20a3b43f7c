/*
 * Registers the menu's component types, each under its own class name and with ash::Behaviour as
 * its base.
 */
#include "game/menu/MenuTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/menu/CaptionsToggle.h"
#include "game/menu/ClickButtons.h"
#include "game/menu/DiffcultySetting.h"
#include "game/menu/ExtraOptionsToggles.h"
#include "game/menu/GraphicsSettings.h"
#include "game/menu/HrtfToggle.h"
#include "game/menu/LoadVorna.h"
#include "game/menu/LoadingProgress.h"
#include "game/menu/NightmareToggle.h"
#include "game/menu/QualitySettingsManager.h"
#include "game/menu/VolumeSlider.h"
#include "game/menu/VornaToggle.h"

// A new menu component needs its header included above and a line here. The string is separate
// from the class, so renaming a class does not change its registered name. The level and option
// switch helpers are plain functions and data rather than components, so they have no line.
void RegisterMenuTypes(ash::TypeRegistry& t) {
  t.Add<ClickButtons, ash::Behaviour>("ClickButtons");
  t.Add<DiffcultySetting, ash::Behaviour>("DiffcultySetting");
  t.Add<QualitySettingsManager, ash::Behaviour>("QualitySettingsManager");
  t.Add<NightmareToggle, ash::Behaviour>("NightmareToggle");
  t.Add<VornaToggle, ash::Behaviour>("VornaToggle");
  t.Add<ExtraOptionsToggles, ash::Behaviour>("ExtraOptionsToggles");
  t.Add<GraphicsSettings, ash::Behaviour>("GraphicsSettings");
  t.Add<LoadVorna, ash::Behaviour>("LoadVorna");
  t.Add<VolumeSlider, ash::Behaviour>("VolumeSlider");
  t.Add<CaptionsToggle, ash::Behaviour>("CaptionsToggle");
  t.Add<HrtfToggle, ash::Behaviour>("HrtfToggle");
  t.Add<LoadingProgress, ash::Behaviour>("LoadingProgress");
}
