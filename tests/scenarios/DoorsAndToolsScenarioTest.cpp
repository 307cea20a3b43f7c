// The real Scene1 through the headless runner: the player walks along the corridor to the
// living-room door and opens it with the hand control, walks through, takes the crowbar
// from the coffee table, pries the metal box in the cellar open with it and throws it
// with the drop control.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/AshgroveRun.h"

namespace ash {
namespace {

using Json = nlohmann::json;

// Heading of a world rotation probe, in -180..180.
float Yaw(const Json& euler) { return std::remainder(euler[1].get<float>(), 360.0f); }

TEST(DoorsAndToolsScenario, OpenADoorTakeTheCrowbarPryTheBoxAndThrowIt) {
  const std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / ("scene1-doors-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::vector<std::string> probed = {
      "/Player.position",          "/Doors/LivingRoomDoor/Door.rotation",
      "/Hand/CrowbarHand.active",  "/Crowbar.active",
      "/Crowbar.position",         "/CrowbarBox#OpenCloseObjects.isBroked",
      "/CrowbarBox/Lid.rotation",  "/GameController#InventoryController.HaveCrowbar",
      "/Canvas/Hints/Hand.active", "/Canvas/Controls/DropText.active"};
  std::vector<std::string> args = {
      "--headless",
      "--scene",
      "Scene1",
      "--seed",
      "3",
      "--seconds",
      "7.5",
      "--probe-every",
      "0.5",
      "--script",
      std::string(ASHGROVE_SOURCE_DIR) + "/tests/scenarios/scene1_door_crowbar_box.json"};
  for (auto& p : probed) args.insert(args.end(), {"--probe", p});
  const test::AshgroveRun run = test::RunAshgrove(args, dir);
  std::filesystem::remove_all(dir);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("[error]"), std::string::npos) << run.err;
  auto probes = test::GroupProbes(run);
  const auto& player = probes["/Player.position"];
  const auto& door = probes["/Doors/LivingRoomDoor/Door.rotation"];

  // Walked along the corridor to the door, which faces the corridor closed.
  EXPECT_NEAR(ProbeAt(player, 1.0)[0].get<float>(), 2.25f, 0.2f);
  EXPECT_NEAR(std::fabs(Yaw(ProbeAt(door, 1.5))), 180, 0.5f);
  EXPECT_EQ(ProbeAt(probes["/Canvas/Hints/Hand.active"], 1.5), true) << "the hand hint on the door";
  // The hand control swung it open into the living room, over its 1.2 s clip.
  const float halfway = Yaw(ProbeAt(door, 2.0));
  EXPECT_LT(halfway, 170);
  EXPECT_GT(halfway, 100);
  EXPECT_NEAR(Yaw(ProbeAt(door, 3.0)), 90, 0.5f);
  // The open doorway lets the player through.
  EXPECT_LT(ProbeAt(player, 3.5)[2].get<float>(), 6.0f);

  // The crowbar taken: the loose one gone, the hand-held one shown with the drop control.
  EXPECT_EQ(ProbeAt(probes["/Crowbar.active"], 4.0), true);
  EXPECT_EQ(ProbeAt(probes["/Crowbar.active"], 4.5), false);
  EXPECT_EQ(ProbeAt(probes["/Hand/CrowbarHand.active"], 4.5), true);
  EXPECT_EQ(ProbeAt(probes["/Canvas/Controls/DropText.active"], 4.5), true);
  // The box opens with it, for good; its lid swings up and back.
  EXPECT_EQ(ProbeAt(probes["/CrowbarBox#OpenCloseObjects.isBroked"], 4.5), false);
  EXPECT_EQ(ProbeAt(probes["/CrowbarBox#OpenCloseObjects.isBroked"], 5.5), true);
  const Json& lid = ProbeAt(probes["/CrowbarBox/Lid.rotation"], 6.5);
  EXPECT_NEAR(std::fabs(lid[0].get<float>() - 280), 0, 1.0f) << lid;
  // Thrown: the crowbar is back in the room, flying, then at rest near the box.
  EXPECT_EQ(ProbeAt(probes["/GameController#InventoryController.HaveCrowbar"], 7.0), false);
  EXPECT_EQ(ProbeAt(probes["/Hand/CrowbarHand.active"], 7.0), false);
  EXPECT_EQ(ProbeAt(probes["/Crowbar.active"], 7.0), true);
  const Json& thrown = ProbeAt(probes["/Crowbar.position"], 7.5);
  EXPECT_LT(std::hypot(thrown[0].get<float>() - 8.3f, thrown[2].get<float>() - 4.45f), 1.0f) << thrown;
}

}  // namespace
}  // namespace ash
