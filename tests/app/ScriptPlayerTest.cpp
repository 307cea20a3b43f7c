// Event kinds added from outside the player, as the widget and touch events are.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/AppRegistry.h"
#include "app/ScriptPlayer.h"
#include "engine/core/World.h"
#include "tests/support/TestMain.h"

namespace ash {
namespace {

// Shared by the "mark" kind and the tests. The static outlives a single test, so each test clears
// it before it plays events.
std::vector<std::string>& Played() {
  static std::vector<std::string> played;
  return played;
}

}  // namespace

void test::RegisterTestTypes() {
  RegisterApp();
  ScriptPlayer::AddKind("mark", {[](const nlohmann::json& e) {
                                   // The allowed list leaves out "t", yet events holding just "t"
                                   // and "mark" load, so a kind names only its own members here.
                                   if (std::string err = ScriptPlayer::OnlyMembers(e, {"mark"}); !err.empty())
                                     return err;
                                   return e["mark"].is_string() ? std::string()
                                                                : std::string("\"mark\" takes a string");
                                 },
                                 [](World& world, const nlohmann::json& e) {
                                   // A play function reports failure by returning text and success
                                   // by returning an empty string. The player puts the file and
                                   // event in front of this text.
                                   if (e["mark"] == "fail") return std::string("cannot mark");
                                   // The frame count is stored with the mark, so a test sees both
                                   // the order and the frame of each event.
                                   Played().push_back(e["mark"].get<std::string>() + "@" +
                                                      std::to_string(world.time().frameCount));
                                   return std::string();
                                 }});
}

namespace {

TEST(ScriptPlayer, PlaysRegisteredKindsInTimeOrderThenFileOrder) {
  Played().clear();
  ScriptPlayer script;
  std::string error;
  ash::Result<> loaded =
      script.LoadJson(R"([{"t":0.5,"mark":"c"},{"t":0,"mark":"a"},{"t":0.5,"mark":"d"},{"t":0.25,"mark":"b"},
                                  {"t":9,"mark":"never"}])",
                      "s.json");
  error = loaded.error();
  ASSERT_TRUE(loaded) << error;
  World world;
  // PlayDue runs before Step, so it sees 0, 0.25, 0.5 and 0.75 s in frames 0 to 3. The two events
  // at 0.5 s therefore share frame 2, "c" first as in the file, and the one at 9 s is never due.
  for (int frame = 0; frame < 4; ++frame) {
    ash::Result<> loaded2 = script.PlayDue(world, world.time().unscaledTime);
    error = loaded2.error();
    ASSERT_TRUE(loaded2) << error;
    world.Step(0.25f);
  }
  EXPECT_EQ(Played(), (std::vector<std::string>{"a@0", "b@1", "c@2", "d@2"}));
  EXPECT_EQ(script.PlayedCount(), 4u);
  EXPECT_EQ(script.EventCount(), 5u);
}

TEST(ScriptPlayer, AKindsOwnChecksAndFailuresNameTheFileAndTheEvent) {
  ScriptPlayer script;
  std::string error;
  ash::Result<> loaded = script.LoadJson(R"([{"t":0,"mark":"a"},{"t":1,"mark":"b","extra":2}])", "s.json");
  error = loaded.error();
  EXPECT_FALSE(loaded);
  EXPECT_NE(error.find("script s.json: event 2 (t=1): unexpected member \"extra\""), std::string::npos)
      << error;
  EXPECT_EQ(script.EventCount(), 0u) << "a faulty script plays nothing";

  // This script loads, because the kind's check only wants a string. The failure comes when the
  // event is played.
  ash::Result<> loaded2 = script.LoadJson(R"([{"t":0,"mark":"fail"},{"t":0,"mark":"after"}])", "s.json");
  error = loaded2.error();
  ASSERT_TRUE(loaded2);
  World world;
  Played().clear();
  ash::Result<> loaded3 = script.PlayDue(world, 0);
  error = loaded3.error();
  EXPECT_FALSE(loaded3);
  EXPECT_EQ(error, "script s.json: event 1 (t=0): cannot mark");
  // "after" is due at the same time but stays unplayed: playing stops at the first event that
  // fails.
  EXPECT_TRUE(Played().empty());
}

}  // namespace
}  // namespace ash
