// The short seeded soak that runs with every test run; scripts/soak runs the long one.
#include <gtest/gtest.h>

#include "tests/soak/SceneSoak.h"

namespace ash {
namespace {

TEST(Soak, SeededPlayAtEveryDifficultyKeepsTheGameSound) {
  for (int difficulty = 1; difficulty <= 4; ++difficulty) {
    soak::Settings s;
    s.seed = 100 + uint64_t(difficulty);
    s.difficulty = difficulty;
    s.gameSeconds = 20;
    s.menuTripEvery = 6;
    soak::Report r = soak::Run(s);
    EXPECT_EQ(r.failure, "");
    EXPECT_GE(r.scene1Loads, 3) << "difficulty " << difficulty << ": menu trips";
    EXPECT_GE(r.presses, 3) << difficulty;
    EXPECT_GT(r.drags, 6) << difficulty;
  }
}

}  // namespace
}  // namespace ash
