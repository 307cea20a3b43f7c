// The real Scene1 through the headless runner: a finger on the joystick walks the
// player up the corridor, a finger on the touchpad turns the heading, and a second
// walk follows the new heading; the pause screen's buttons and slider as bound in
// the scene.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tests/support/AshgroveRun.h"

namespace ash {
namespace {

using Json = nlohmann::json;

using test::ProbesByPath;
using Sample = test::ProbeSample;

// Probe lines by path, in time order.
ProbesByPath RunScenario(const std::vector<std::string>& args, int* status) {
  const std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / ("scene1-walk-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const test::AshgroveRun run = test::RunAshgrove(args, dir);
  std::filesystem::remove_all(dir);
  *status = run.status;
  return test::GroupProbes(run);
}

TEST(Scene1Scenario, JoystickWalksAndTouchpadTurnsTheHeading) {
  int status = 0;
  auto probes = RunScenario(
      {"--headless", "--scene", "Scene1", "--seed", "3", "--seconds", "4", "--probe-every", "0.5", "--script",
       std::string(ASHGROVE_SOURCE_DIR) + "/tests/scenarios/scene1_walk_and_look.json", "--probe",
       "/Player.position", "--probe", "/Player.rotation", "--probe",
       "/Canvas/Touchpad#TouchpadScript.yawRotation", "--probe",
       "/Player#FirstPersonController.isWalkingAnim"},
      &status);
  ASSERT_EQ(status, 0);
  const auto& position = probes["/Player.position"];
  const auto& rotation = probes["/Player.rotation"];
  const auto& yaw = probes["/Canvas/Touchpad#TouchpadScript.yawRotation"];
  ASSERT_GE(position.size(), 8u);

  // At the corridor's west end facing east, then 1.45 s of full forward: about 7 m
  // along it.
  const Json& start = ProbeAt(position, 0.5);
  const Json& walked = ProbeAt(position, 2.5);
  EXPECT_GT(walked[0].get<float>() - start[0].get<float>(), 6.0f);
  EXPECT_NEAR(walked[2].get<float>(), start[2].get<float>(), 0.05f) << "straight ahead";
  EXPECT_EQ(ProbeAt(probes["/Player#FirstPersonController.isWalkingAnim"], 1.5), true);

  // Three moves of 100 px at "Sen" 65 (sensitivity 2.6) in frames of 1/60 s: 13 degrees.
  EXPECT_NEAR(ProbeAt(yaw, 3.0).get<float>(), 90.0f + 13.0f, 0.05f);
  EXPECT_NEAR(ProbeAt(rotation, 3.0)[1].get<float>(), 90.0f + 13.0f, 0.05f);
  EXPECT_NEAR(ProbeAt(position, 3.0)[0].get<float>(), walked[0].get<float>(), 0.01f)
      << "turning does not walk";

  // The second walk follows the new heading.
  const Json& before = ProbeAt(position, 3.0);
  const Json& after = ProbeAt(position, 4.0);
  const float dx = after[0].get<float>() - before[0].get<float>();
  const float dz = after[2].get<float>() - before[2].get<float>();
  EXPECT_GT(dx, 1.0f);
  EXPECT_NEAR(std::atan2(dx, dz) * 180 / 3.14159265f, 90.0f + 13.0f, 1.5f);
}

TEST(Scene1Scenario, PauseScreenStopsTimeSetsSensitivityAndLeavesToTheMenu) {
  int status = 0;
  auto probes =
      RunScenario({"--headless", "--scene", "Scene1", "--seconds", "4.5", "--probe-every", "0.25", "--script",
                   std::string(ASHGROVE_SOURCE_DIR) + "/tests/scenarios/scene1_pause_and_menu.json",
                   "--probe", "/Player.position", "--probe", "/Canvas/StopMenu.active", "--probe",
                   "/GameController#GameController.menuEnabled", "--probe",
                   "/Player#FirstPersonController.sensitivity", "--probe", "/Canvas/Start.active"},
                  &status);
  ASSERT_EQ(status, 0);
  const auto& position = probes["/Player.position"];
  const auto& shown = probes["/Canvas/StopMenu.active"];
  const auto& paused = probes["/GameController#GameController.menuEnabled"];
  const auto& sensitivity = probes["/Player#FirstPersonController.sensitivity"];

  EXPECT_EQ(ProbeAt(shown, 0.75), false);
  EXPECT_EQ(ProbeAt(sensitivity, 0.75), 2.6) << "the slider's 65 from a fresh store";
  // Paused with the joystick still held: the screen shows and nothing moves.
  EXPECT_EQ(ProbeAt(shown, 1.25), true);
  EXPECT_EQ(ProbeAt(paused, 1.25), true);
  EXPECT_EQ(ProbeAt(position, 1.25), ProbeAt(position, 1.75));
  EXPECT_NEAR(ProbeAt(sensitivity, 1.75).get<float>(), 4.0f, 1e-5f) << "\"Sen\" 100 is read while paused";
  // Resumed: the screen hides and the held joystick walks again.
  EXPECT_EQ(ProbeAt(shown, 2.25), false);
  EXPECT_EQ(ProbeAt(paused, 2.25), false);
  EXPECT_GT(ProbeAt(position, 2.25)[2].get<float>(), ProbeAt(position, 1.75)[2].get<float>() + 0.5f);
  // Main menu, then its start button: a new house at time scale 1, sensitivity kept.
  EXPECT_TRUE(ProbeAt(position, 3.25).is_null()) << "the menu has no player";
  EXPECT_EQ(ProbeAt(probes["/Canvas/Start.active"], 3.25), true);
  EXPECT_EQ(ProbeAt(paused, 4.0), false);
  EXPECT_NEAR(ProbeAt(sensitivity, 4.0).get<float>(), 4.0f, 1e-5f);
  EXPECT_GT(ProbeAt(position, 4.5)[2].get<float>(), ProbeAt(position, 4.0)[2].get<float>() + 1.5f)
      << "time runs in the new house";
}

}  // namespace
}  // namespace ash
