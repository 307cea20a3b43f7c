#pragma once
#include <cstdint>

namespace ash {

// Built-in layers; scenes name the others (see World::layers()).
inline constexpr int kDefaultLayer = 0;
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr int kLayerCount = 32;

// A set of layers, one bit per layer index.
struct LayerMask {
  uint32_t value = 0;

  static constexpr LayerMask Everything() { return {0xffffffffu}; }
  // A layer outside 0..31 (NameToLayer's -1 for an unknown name) logs an error and
  // gives the empty mask.
  static LayerMask Of(int layer);
  // Every layer but "Ignore Raycast": what rays see unless told otherwise.
  static constexpr LayerMask DefaultRaycast() { return {~(1u << kIgnoreRaycastLayer)}; }
  // Every layer except one ("everything but the Player layer"); a layer outside 0..31
  // logs an error and gives every layer.
  static LayerMask AllExcept(int layer);

  constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
  constexpr bool operator==(const LayerMask&) const = default;
};

}  // namespace ash
