/*
 * Tests points against a turned box and keeps the zone listed with the AudioSystem while it is
 * enabled; a world without that system is skipped.
 */
#include "engine/audio/ReverbZone.h"

#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/ReverbPreset.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace ash {

bool ReverbZone::Contains(Vec3 point) const {
  // Undoing the object's position and rotation lines the point up with the box's axes. A size.x of
  // 4 accepts -2 to 2, faces included.
  const Vec3 local = transform().rotation().Inverse() * (point - transform().position());
  return std::fabs(local.x) <= size.x / 2 && std::fabs(local.y) <= size.y / 2 &&
         std::fabs(local.z) <= size.z / 2;
}

const ReverbPreset* ReverbZone::Preset() const { return ReverbPreset::Find(preset); }

void ReverbZone::OnEnable() {
  if (auto* sys = world().GetSystem<AudioSystem>()) sys->Add(*this);
}

void ReverbZone::OnDisable() {
  if (auto* sys = world().GetSystem<AudioSystem>()) sys->Remove(*this);
}

void ReverbZone::Describe(ash::TypeBuilder<ReverbZone>& t) {
  t.Field("preset", &ReverbZone::preset);
  t.Field("size", &ReverbZone::size);
}

}  // namespace ash
