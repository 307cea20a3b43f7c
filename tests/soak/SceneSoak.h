#pragma once
// A seeded soak of the house: random fingers on the joystick and the touchpad, presses
// on whatever buttons are shown (pause, resume, the main menu and back), for a span of
// game time, with the game's invariants checked after every frame.
#include <cstdint>
#include <string>

namespace ash::soak {

struct Settings {
  uint64_t seed = 1;
  int difficulty = 1;
  double gameSeconds = 60;     // scaled time spent in "Scene1"
  double menuTripEvery = 120;  // game seconds between forced trips to the menu and back
  float dt = 1.0f / 60;
  double maxGrowthMb = -1;  // resident memory allowed to grow across reloads; below 0: not checked
};

struct Report {
  std::string failure;  // empty: every check held
  uint64_t frames = 0;
  int scene1Loads = 0;
  int presses = 0;
  int drags = 0;
  double growthMb = 0;  // resident memory after the last reload of "Scene1" over the second
};

// Runs a soak in a world of its own (headless, preferences in memory, data from the
// source tree); stops at the first failed check.
Report Run(const Settings& settings);

}  // namespace ash::soak
