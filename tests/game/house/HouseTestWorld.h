#pragma once
// Shared by the house's component tests.

namespace ash::test {

inline constexpr float kFrame = 0.05f;  // s: coarse frames, the lids and doors only animate
inline constexpr int kPlayerLayer = 8;  // as in the scenes

}  // namespace ash::test
