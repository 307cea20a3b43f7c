// The real Scene1 through the headless runner: take the fuel can, fuel the generator,
// start the disc player, hear (and read, with captions on) this run's code, dial it on
// the panel of the locked box, and the box opens. The code comes from the run's log:
// a first short run with the same seed draws the same code.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "tests/support/AshgroveRun.h"

namespace ash {
namespace {

using Json = nlohmann::json;

constexpr const char* kSeed = "5";

std::string LoggedCode(const std::string& log) {
  std::smatch m;
  std::regex pattern("Doğru Kod: ([0-9]{4})");
  return std::regex_search(log, m, pattern) ? m[1].str() : "";
}

// Stands the player at a spot facing yaw, looking pitch degrees down.
void Pose(Json& script, double t, Json position, float yaw, float pitch) {
  script.push_back({{"t", t}, {"set", "/Player.position"}, {"value", position}});
  script.push_back({{"t", t}, {"set", "/Canvas/Touchpad#TouchpadScript.yawRotation"}, {"value", yaw}});
  script.push_back({{"t", t}, {"set", "/Player.rotation"}, {"value", {0, yaw, 0}}});
  script.push_back({{"t", t}, {"set", "/Canvas/Touchpad#TouchpadScript.pitchRotation"}, {"value", pitch}});
  script.push_back({{"t", t}, {"set", "/Player/CameraHolder/Camera.rotation"}, {"value", {pitch, yaw, 0}}});
}

void Press(Json& script, double t, const std::string& widget) {
  script.push_back({{"t", t}, {"press", widget}, {"id", 1}});
}

TEST(CodeLockScenario, FuelTheGeneratorHearTheCodeDialItAndTheBoxOpens) {
  const std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / ("scene1-code-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string firstLog = (dir / "first.log").string();
  test::AshgroveRun first = test::RunAshgrove(
      {"--headless", "--scene", "Scene1", "--seed", kSeed, "--frames", "2", "--log", firstLog}, dir);
  ASSERT_EQ(first.status, 0) << first.err;
  const std::string code = LoggedCode(test::ReadFile(firstLog));
  ASSERT_EQ(code.size(), 4u) << "the code is logged at creation";

  Json script = Json::array();
  for (const char* enemy : {"/Mom", "/Vorna", "/Ilvane"})
    script.push_back({{"t", 0.0}, {"set", std::string(enemy) + ".active"}, {"value", false}});
  script.push_back({{"t", 0.0}, {"pref", "Captions"}, {"int", 1}});
  Pose(script, 0.5, {7.4, 3.95, 10.0}, 90, 55);  // the can in the attic
  Press(script, 0.7, "/Canvas/Controls/TakeButton");
  Pose(script, 1.0, {1.2, -2.05, 12.2}, 0, 45);  // the generator's tank
  Press(script, 1.2, "/Canvas/Controls/HandButton");
  Pose(script, 1.5, {2.7, -2.05, 12.5}, 0, 44);  // the disc player
  Press(script, 1.7, "/Canvas/Controls/HandButton");
  Pose(script, 9.0, {-2.68, 0.95, 12.4}, 0, 54);  // the keypad of the locked box
  Press(script, 9.2, "/Canvas/Controls/HandButton");
  // Each digit: select its position, then plus from 0. Zeros need nothing, and the box
  // opens at the last press that makes the four match.
  double t = 9.4;
  for (int i = 0; i < 4; ++i) {
    const int digit = code[size_t(i)] - '0';
    if (digit == 0) continue;
    Press(script, t += 0.05, "/Canvas/CodePanel/Position" + std::to_string(i + 1));
    for (int k = 0; k < digit; ++k) Press(script, t += 0.05, "/Canvas/CodePanel/Plus");
  }
  const std::filesystem::path scriptPath = dir / "script.json";
  std::ofstream(scriptPath) << script.dump(1);

  const std::string log = (dir / "run.log").string();
  const std::vector<std::string> probed = {"/GameController#InventoryController.HaveBensin",
                                           "/Generator#CodeGenerator.gasCanPutted",
                                           "/Generator#CodeGenerator.CanPlay",
                                           "/Canvas/Captions/Line#Text.text",
                                           "/Canvas/CodePanel.active",
                                           "/CodeBox#BoxCodeLockedOpen.Opened"};
  std::vector<std::string> args = {"--headless",
                                   "--scene",
                                   "Scene1",
                                   "--seed",
                                   kSeed,
                                   "--seconds",
                                   "13",
                                   "--probe-every",
                                   "0.25",
                                   "--script",
                                   scriptPath.string(),
                                   "--log",
                                   log};
  for (auto& p : probed) args.insert(args.end(), {"--probe", p});
  test::AshgroveRun run = test::RunAshgrove(args, dir);
  const std::string logText = test::ReadFile(log);
  std::filesystem::remove_all(dir);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(LoggedCode(logText), code) << "the same seed draws the same code";
  auto probes = test::GroupProbes(run);

  EXPECT_EQ(ProbeAt(probes["/GameController#InventoryController.HaveBensin"], 1.0), true)
      << "the can in hand";
  EXPECT_EQ(ProbeAt(probes["/Generator#CodeGenerator.gasCanPutted"], 1.5), true);
  EXPECT_EQ(ProbeAt(probes["/GameController#InventoryController.HaveBensin"], 1.5), false);
  EXPECT_EQ(ProbeAt(probes["/Generator#CodeGenerator.CanPlay"], 2.0), false) << "speaking";
  // Captions, each digit as it is spoken: 1.7 s + 2.25 s, then every 1.25 s.
  const auto& caption = probes["/Canvas/Captions/Line#Text.text"];
  std::string expected = "Disc: ";
  expected += code[0];
  EXPECT_EQ(ProbeAt(caption, 4.0), expected);
  for (size_t i = 1; i < 4; ++i) expected += std::string("  ") + code[i];
  EXPECT_EQ(ProbeAt(caption, 8.0), expected);
  EXPECT_EQ(ProbeAt(probes["/Generator#CodeGenerator.CanPlay"], 9.0), true);

  const auto& panel = probes["/Canvas/CodePanel.active"];
  const auto& opened = probes["/CodeBox#BoxCodeLockedOpen.Opened"];
  EXPECT_EQ(ProbeAt(opened, 9.0), code == "0000");
  if (code != "0000") {
    EXPECT_EQ(ProbeAt(panel, 9.5), true) << "the panel is up";
  }
  EXPECT_EQ(ProbeAt(panel, 12.5), false) << "closed by the match";
  EXPECT_EQ(ProbeAt(opened, 12.5), true);
  EXPECT_NE(logText.find("Doğru kod girildi!"), std::string::npos);
}

}  // namespace
}  // namespace ash
