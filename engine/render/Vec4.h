#pragma once

namespace ash {

// Four floats; used for a lightmap scale-offset (x, y scale; z, w offset).
struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr bool operator==(const Vec4&) const = default;
};

}  // namespace ash
