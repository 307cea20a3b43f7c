// The real executable across runs: a sensitivity chosen in the house is there in the
// next process, and the back key pauses and resumes the house.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/AshgroveRun.h"

namespace ash {
namespace {

// Scratch directory that lives as long as the object. The process id in its name keeps test
// processes running at the same time apart. Within one process each Dir gets the same path, so two
// must not be alive together: the first one destroyed would delete the other's files.
struct Dir {
  Dir() : path(std::filesystem::path(::testing::TempDir()) / ("modes-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(path);
  }
  ~Dir() { std::filesystem::remove_all(path); }
  // The stream is a temporary that closes at the end of its statement, so the text is on disk
  // before the returned path reaches the runner.
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(path / name) << text;
    return (path / name).string();
  }
  std::filesystem::path path;
};

// Null when the path has no samples. The pointer reaches into probes, so it is good only while
// that map lives.
const nlohmann::json* Last(const test::ProbesByPath& probes, const std::string& path) {
  auto it = probes.find(path);
  return it == probes.end() || it->second.empty() ? nullptr : &it->second.back().value;
}

TEST(ModesScenario, ASensitivityChosenInTheHouseIsThereInTheNextRun) {
  struct Case {
    const char* what;
    const char* script;
  };
  const Case cases[] = {
      {"left with Resume",
       R"([{"t": 0.5, "press": "/Canvas/PauseButton"},
           {"t": 1.0, "slider": "/Canvas/StopMenu/SensitivitySlider", "value": 40},
           {"t": 1.5, "press": "/Canvas/StopMenu/Resume"}])"},
      {"the app ends while paused",
       R"([{"t": 0.5, "press": "/Canvas/PauseButton"},
           {"t": 1.0, "slider": "/Canvas/StopMenu/SensitivitySlider", "value": 40}])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew for each case, so the 40 saved by the first case is gone before the second one
    // starts.
    Dir dir;
    const std::string prefs = (dir.path / "prefs.json").string();
    const std::string script = dir.Write("script.json", c.script);
    auto first = test::RunAshgrove(
        {"--headless", "--scene", "Scene1", "--prefs", prefs, "--seconds", "2", "--script", script},
        dir.path);
    ASSERT_EQ(first.status, 0) << first.err;
    // No script here: the preference file is the one thing carried over from the first process
    // that can bring the 40 back.
    auto second = test::RunAshgrove({"--headless", "--scene", "Scene1", "--prefs", prefs, "--frames", "2",
                                     "--probe", "/Canvas/StopMenu/SensitivitySlider#Slider.value", "--probe",
                                     "/Player#FirstPersonController.sensitivity"},
                                    dir.path);
    ASSERT_EQ(second.status, 0) << second.err;
    const auto probes = test::GroupProbes(second);
    const auto* slider = Last(probes, "/Canvas/StopMenu/SensitivitySlider#Slider.value");
    ASSERT_TRUE(slider);
    EXPECT_EQ(*slider, 40);
    // The controller holds the slider's value divided by 25, so 40 gives 1.6.
    EXPECT_NEAR(Last(probes, "/Player#FirstPersonController.sensitivity")->get<float>(), 40.0f / 25, 1e-5f);
  }
}

TEST(ModesScenario, TheBackKeyPausesTheHouseAndResumesIt) {
  Dir dir;
  const std::string script =
      dir.Write("back.json", R"([{"t": 0.5, "key": "back"}, {"t": 1.5, "key": "back"}])");
  auto run = test::RunAshgrove(
      {"--headless", "--scene", "Scene1", "--seconds", "2", "--probe-every", "0.25", "--script", script,
       "--probe", "/Canvas/StopMenu.active", "--probe", "/GameController#GameController.menuEnabled"},
      dir.path);
  ASSERT_EQ(run.status, 0) << run.err;
  const auto probes = test::GroupProbes(run);
  // Returns a copy, or a null JSON value when no sample lies at t; null equals neither true nor
  // false, so a missing sample fails the expectation. A path without any samples throws from at().
  auto at = [&](const std::string& path, double t) {
    for (const auto& s : probes.at(path))
      if (std::fabs(s.t - t) < 1e-3) return s.value;
    return nlohmann::json();
  };
  // The key goes down at 0.5 and 1.5 s, so the samples at 0.25, 1.0 and 2.0 s fall before, between
  // and after the presses. The second press arrives although the house is paused, so script time
  // must run on through a pause.
  EXPECT_EQ(at("/Canvas/StopMenu.active", 0.25), false);
  EXPECT_EQ(at("/Canvas/StopMenu.active", 1.0), true);
  EXPECT_EQ(at("/GameController#GameController.menuEnabled", 1.0), true);
  EXPECT_EQ(at("/Canvas/StopMenu.active", 2.0), false);
  EXPECT_EQ(at("/GameController#GameController.menuEnabled", 2.0), false);
}

}  // namespace
}  // namespace ash
