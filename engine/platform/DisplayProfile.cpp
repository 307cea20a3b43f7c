#include "engine/platform/DisplayProfile.h"

#include <algorithm>
#include <cmath>

namespace ash {

DisplayProfile DisplayProfile::Choose(int widthPx, int heightPx, float diagonalDpi, bool forcePhone) {
  DisplayProfile p;
  const float w = float(std::max(widthPx, 1)), h = float(std::max(heightPx, 1));
  // X servers without a monitor's size report 96 or nonsense; phones are 200 to 600.
  const bool known = std::isfinite(diagonalDpi) && diagonalDpi >= 50 && diagonalDpi <= 1200;
  if (known) p.diagonalInches = std::sqrt(w * w + h * h) / diagonalDpi;
  p.phone = forcePhone || (known && p.diagonalInches < kPhoneBelowInches);
  if (!p.phone) return p;
  p.pixelsPerMm = known ? diagonalDpi / 25.4f : std::min(w, h) / kTypicalShortSideMm;
  return p;
}

}  // namespace ash
