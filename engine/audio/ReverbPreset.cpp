#include "engine/audio/ReverbPreset.h"

namespace ash {

namespace {
// The stone room's tail is long but faint: 40 dB under a clap it had died sooner than
// the corridor's. Raised, the cellar booms as bare stone under a house does.
EFXEAXREVERBPROPERTIES Cellar() {
  EFXEAXREVERBPROPERTIES p = EFX_REVERB_PRESET_STONEROOM;
  p.flLateReverbGain = 3.0f;
  return p;
}

// Tiles and bare stone ring longest; wood and soft furnishings swallow the tail.
const ReverbPreset kPresets[] = {
    {"Bathroom", EFX_REVERB_PRESET_BATHROOM},
    {"WoodenRoom", EFX_REVERB_PRESET_WOODEN_SMALLROOM},
    {"Corridor", EFX_REVERB_PRESET_HALLWAY},
    {"Cellar", Cellar()},
    {"LivingRoom", EFX_REVERB_PRESET_LIVINGROOM},
    {"Room", EFX_REVERB_PRESET_ROOM},
    {"StoneCorridor", EFX_REVERB_PRESET_STONECORRIDOR},
};
}  // namespace

const ReverbPreset* ReverbPreset::Find(std::string_view name) {
  for (const ReverbPreset& p : kPresets)
    if (p.name == name) return &p;
  return nullptr;
}

std::string ReverbPreset::Names() {
  std::string out;
  for (const ReverbPreset& p : kPresets) {
    if (!out.empty()) out += ", ";
    out += p.name;
  }
  return out;
}

}  // namespace ash
