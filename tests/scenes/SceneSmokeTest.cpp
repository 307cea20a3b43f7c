// Every scene file in scenes/ loads and runs headless for a few seconds at the fixed
// frame time without a single error or warning in the log: a component type missing
// from its area's list, a stale generated scene or a broken reference shows here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/support/TestMain.h"

namespace ash {

void test::RegisterTestTypes() { RegisterApp(); }  // the runner's own test scene

namespace {

constexpr float kDt = 1.0f / 60;
constexpr int kFrames = 180;  // three seconds

std::vector<std::string> SceneNames() {
  std::vector<std::string> names;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(ASHGROVE_SOURCE_DIR) / "scenes"))
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

class EveryScene : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryScene, RunsThreeSecondsWithoutAnErrorOrAWarning) {
  LogCapture log;
  World world;
  Result<> loaded = world.LoadSceneNow(GetParam());
  ASSERT_TRUE(loaded) << loaded.error();
  for (int i = 0; i < kFrames; ++i) world.Step(kDt);
  std::vector<std::string> faults = log.Messages(LogLevel::Error);
  for (const std::string& w : log.Messages(LogLevel::Warning)) faults.push_back(w);
  EXPECT_TRUE(faults.empty()) << GetParam() << ": " << ::testing::PrintToString(faults);
}

INSTANTIATE_TEST_SUITE_P(Scenes, EveryScene, ::testing::ValuesIn(SceneNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(EveryScene, ThereAreScenesToRun) {
  std::vector<std::string> names = SceneNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "Scene1"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "Menu"), names.end());
}

}  // namespace
}  // namespace ash
