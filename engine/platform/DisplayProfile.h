#pragma once

namespace ash {

// What the window makes of the display it opens on: a phone gets the whole screen in
// landscape, widgets sized in millimetres and margins clear of notches.
struct DisplayProfile {
  static constexpr float kPhoneBelowInches = 8;  // diagonal
  // Notches and camera holes sit at a short edge, which is left or right in landscape;
  // rounded corners and the gesture bar need less.
  static constexpr float kSideMarginMm = 4, kEndMarginMm = 1.5f;
  // Without a usable DPI a phone's short side is taken as this long.
  static constexpr float kTypicalShortSideMm = 65;

  bool phone = false;
  float pixelsPerMm = 0;     // 0: not a phone, or unknown
  float diagonalInches = 0;  // 0: unknown

  // From the display's size in pixels and its diagonal DPI as SDL reports it (0 or an
  // implausible value when unknown); forcePhone is --phone.
  static DisplayProfile Choose(int widthPx, int heightPx, float diagonalDpi, bool forcePhone);

  // Left and right, bottom and top margins in pixels: 0 when not a phone.
  float sideMarginPx() const { return phone ? kSideMarginMm * pixelsPerMm : 0; }
  float endMarginPx() const { return phone ? kEndMarginMm * pixelsPerMm : 0; }
};

}  // namespace ash
