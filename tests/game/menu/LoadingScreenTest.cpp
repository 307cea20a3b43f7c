// The menu's loading screen shows the house's load as it goes, not a still picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/menu/ClickButtons.h"

namespace ash::test {
namespace {

TEST(LoadingScreen, TheBarAndTheFigureFollowTheHousesLoad) {
  Log::SetEchoToStderr(false);
  World world;
  Result<> menu = world.LoadSceneNow("Menu");
  ASSERT_TRUE(menu) << menu.error();
  world.Step(1.0f / 60);
  auto* fill = world.FindByPath("/Canvas/Loading/Bar/Fill")->GetComponent<RectTransform>();
  auto* percent = world.FindByPath("/Canvas/Loading/Percent")->GetComponent<Text>();
  // The values are copied at each report because the checks run after Scene1 has replaced the
  // menu, when its bar and text can no longer be read.
  struct Seen {
    float progress, bar;
    std::string text;
  };
  std::vector<Seen> seen;
  // Added after the menu's own listener, so it sees what the screen shows.
  world.AddLoadListener([&](float f) { seen.push_back({f, fill->anchorMax.x, percent->text}); });

  // The scene's name is checked after a further step, not straight after this call, and the
  // listener collects its values in between.
  world.FindByPath("/Canvas/Start")->GetComponent<ClickButtons>()->Contunie();
  world.Step(1.0f / 60);
  ASSERT_EQ(world.SceneName(), "Scene1") << world.LastLoadError();
  ASSERT_GT(seen.size(), 10u);
  for (const Seen& s : seen) EXPECT_FLOAT_EQ(s.bar, s.progress);
  EXPECT_EQ(seen.front().text, "Loading the house... 0%");
  EXPECT_EQ(seen.back().text, "Loading the house... 100%");
  // Each comparison adds 0 or 1, so this counts the reports strictly between 0.2 and 0.8. A load
  // that reported just 0 and 1 would count 0 and fail.
  int halfway = 0;
  for (const Seen& s : seen) halfway += s.progress > 0.2f && s.progress < 0.8f;
  EXPECT_GT(halfway, 3) << "the bar moves through the load, not only at its ends";
}

TEST(LoadingScreen, AHiddenScreenIsLeftAlone) {
  Log::SetEchoToStderr(false);
  World world;
  ASSERT_TRUE(world.LoadSceneNow("Menu"));
  world.Step(1.0f / 60);
  auto* fill = world.FindByPath("/Canvas/Loading/Bar/Fill")->GetComponent<RectTransform>();
  // Starting at -1 tells a listener that never ran from a bar left at 0. LoadSceneNow is called
  // directly here, so no button has shown the loading screen.
  float bar = -1;
  world.AddLoadListener([&](float) { bar = fill->anchorMax.x; });
  ASSERT_TRUE(world.LoadSceneNow("Scene1"));
  EXPECT_EQ(bar, 0.0f);
}

}  // namespace
}  // namespace ash::test
