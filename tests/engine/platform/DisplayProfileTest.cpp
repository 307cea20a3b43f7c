/*
 * Checks how pixel size, DPI and the forced flag decide whether a display is a phone, and how many
 * pixels it then has to a millimetre.
 */
#include <gtest/gtest.h>

#include "engine/platform/DisplayProfile.h"

namespace ash {
namespace {

TEST(DisplayProfile, PhonesAreScreensUnderEightInchesOrAskedFor) {
  struct Case {
    const char* display;
    int w, h;
    float dpi;
    bool forced;
    bool phone;
    float pixelsPerMm;  // 0: not a phone
  };
  // 2048 x 1536 has a diagonal of 2560 pixels, and 2560 / 324 = 7.9 inches is still a phone.
  // Without a usable DPI the short side is taken as 65 mm, and as at least one pixel.
  const Case cases[] = {
      {"6.1-inch phone", 2400, 1080, 431, false, true, 431 / 25.4f},
      {"7.9-inch tablet", 2048, 1536, 324, false, true, 324 / 25.4f},
      {"10-inch tablet", 1920, 1200, 224, false, false, 0},
      {"24-inch monitor", 1920, 1080, 92, false, false, 0},
      {"a monitor asked to be a phone keeps its millimetres", 1920, 1080, 92, true, true, 92 / 25.4f},
      {"no DPI", 2400, 1080, 0, false, false, 0},
      {"no DPI, asked: the short side is a phone's", 2400, 1080, 0, true, true, 1080 / 65.0f},
      {"implausible DPI is no DPI", 2400, 1080, 5000, false, false, 0},
      {"implausible DPI, asked", 1280, 720, 20, true, true, 720 / 65.0f},
      {"no size at all", 0, 0, 0, true, true, 1 / 65.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display);
    DisplayProfile p = DisplayProfile::Choose(c.w, c.h, c.dpi, c.forced);
    EXPECT_EQ(p.phone, c.phone);
    EXPECT_NEAR(p.pixelsPerMm, c.pixelsPerMm, 1e-3f);
    // Other displays have 0 pixels per millimetre, so their margins vanish as well.
    EXPECT_NEAR(p.sideMarginPx(), 4 * c.pixelsPerMm, 1e-3f);
    EXPECT_NEAR(p.endMarginPx(), 1.5f * c.pixelsPerMm, 1e-3f);
  }
}

TEST(DisplayProfile, TheDiagonalComesFromPixelsAndDpi) {
  // The diagonal is about 2632 pixels, and 2632 / 431 = 6.1; without a DPI it stays 0.
  EXPECT_NEAR(DisplayProfile::Choose(2400, 1080, 431, false).diagonalInches, 6.1f, 0.01f);
  EXPECT_EQ(DisplayProfile::Choose(2400, 1080, 0, true).diagonalInches, 0);
}

}  // namespace
}  // namespace ash
