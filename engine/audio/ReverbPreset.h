#pragma once
#include <AL/efx-presets.h>

#include <string>
#include <string_view>

namespace ash {

// A room's acoustics by name ("Bathroom", "WoodenRoom", "Corridor", "Cellar"...), as
// the EFX reverb's parameters.
struct ReverbPreset {
  std::string_view name;
  EFXEAXREVERBPROPERTIES properties;

  // Null for a name that is not in the table.
  static const ReverbPreset* Find(std::string_view name);
  // "Bathroom, WoodenRoom, ...": for messages.
  static std::string Names();
};

}  // namespace ash
