#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Vec3.h"

namespace ash {

struct ReverbPreset;

// A room's acoustics: while the listener stands inside the box, the sources placed
// in the house ring with the room's reverb. Where zones overlap the smallest wins;
// walking between zones cross-fades the two.
class ReverbZone : public Behaviour {
 public:
  static void Describe(ash::TypeBuilder<ReverbZone>& t);
  void OnEnable() override;
  void OnDisable() override;

  std::string preset = "Room";  // a ReverbPreset name: "Bathroom", "WoodenRoom", "Corridor", "Cellar"...
  Vec3 size{4, 3, 4};           // metres; a box centred on the object, turned with it

  bool Contains(Vec3 point) const;
  // Null for an unknown preset name (the scene load names it).
  const ReverbPreset* Preset() const;
};

}  // namespace ash
