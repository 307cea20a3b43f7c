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
  static constexpr LayerMask Of(int layer) { return {1u << layer}; }
  // Every layer but "Ignore Raycast": what rays see unless told otherwise.
  static constexpr LayerMask DefaultRaycast() { return {~(1u << kIgnoreRaycastLayer)}; }
  // Every layer except one ("everything but the Player layer").
  static constexpr LayerMask AllExcept(int layer) { return {~(1u << layer)}; }

  constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
  constexpr bool operator==(const LayerMask&) const = default;
};

}  // namespace ash
