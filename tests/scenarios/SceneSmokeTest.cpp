// Every scene file loads in the runner and runs ten seconds without an error or a
// warning in its log, at every difficulty and in every combination of nightmare, darker
// and the old woman.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/AshgroveRun.h"

namespace ash {
namespace {

// Plays each scene file at difficulties 1 to 4, with eight runs of the runner per case. The file
// names found here become the first test parameter, and the test body hands each run its options
// through a prefs file and judges it by its exit status and log text.
std::vector<std::string> SceneFiles() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(ASHGROVE_SOURCE_DIR) + "/scenes"))
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  // A directory is listed in no fixed order; sorting keeps the order of the cases stable.
  std::sort(names.begin(), names.end());
  return names;
}

class SceneSmoke : public ::testing::TestWithParam<std::tuple<std::string, int>> {};

TEST_P(SceneSmoke, RunsTenSecondsInEveryModeWithoutErrorsOrWarnings) {
  const auto& [scene, difficulty] = GetParam();
  // Scene, difficulty and process id keep cases that run at the same time out of each other's
  // files.
  const std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) /
      ("smoke-" + scene + std::to_string(difficulty) + "-" + std::to_string(getpid()));
  for (int modes = 0; modes < 8; ++modes) {
    // Each bit of the counter is one option: 5 is binary 101, so nightmare 1, darker 0, vorna 1.
    const int nightmare = modes & 1, darker = (modes >> 1) & 1, vorna = (modes >> 2) & 1;
    SCOPED_TRACE("nightmare " + std::to_string(nightmare) + ", darker " + std::to_string(darker) +
                 ", old woman " + std::to_string(vorna));
    // Made again on each pass, since the pass ends by removing it; no prefs or log carry over.
    std::filesystem::create_directories(dir);
    const nlohmann::json prefs = {
        {"version", 1},
        {"int", {{"Difficulty", difficulty}, {"Nightmare", nightmare}, {"Darker", darker}, {"Vorna", vorna}}},
        {"float", nlohmann::json::object()}};
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // runner starts.
    std::ofstream(dir / "prefs.json") << prefs.dump();
    const test::AshgroveRun run =
        test::RunAshgrove({"--headless", "--scene", scene, "--seconds", "10", "--prefs",
                           (dir / "prefs.json").string(), "--log", (dir / "log").string()},
                          dir);
    const std::string log = test::ReadFile(dir / "log");
    std::filesystem::remove_all(dir);
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* level : {"[error]", "[warning]"}) EXPECT_EQ(log.find(level), std::string::npos) << log;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryScene, SceneSmoke,
                         ::testing::Combine(::testing::ValuesIn(SceneFiles()), ::testing::Values(1, 2, 3, 4)),
                         [](const auto& info) {
                           // gtest wants unique names of letters, digits and underscores, so a
                           // scene file's name has to keep to those.
                           return std::get<0>(info.param) + "_Difficulty" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace ash
