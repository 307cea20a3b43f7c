// A scene load reports its progress to listeners and lets a presenter draw frames of
// the scene still on screen.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace ash {
namespace {

// A scene of n roots and a navigation-free body.
std::string Scene(const std::string& prefix, int n) {
  std::string objects;
  for (int i = 0; i < n; ++i)
    objects += std::string(i ? "," : "") + R"({"name":")" + prefix + std::to_string(i) + "\"}";
  return R"({"objects":[)" + objects + "]}";
}

TEST(LoadProgress, RunsFromZeroToOneWhileTheOldSceneIsStillThere) {
  World world;
  ASSERT_TRUE(world.LoadSceneFromJson(Scene("Old", 1), "old.json"));
  std::vector<float> seen;
  bool oldSceneThroughout = true;
  world.AddLoadListener([&](float f) {
    seen.push_back(f);
    oldSceneThroughout = oldSceneThroughout && world.FindByPath("/Old0") && !world.FindByPath("/New0");
  });
  int frames = 0;
  world.SetLoadPresenter([&] { ++frames; });
  ASSERT_TRUE(world.LoadSceneFromJson(Scene("New", 100), "new.json"));
  ASSERT_GE(seen.size(), 100u);
  EXPECT_EQ(seen.front(), 0.0f);
  EXPECT_EQ(seen.back(), 1.0f);
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1], seen[i]) << "at report " << i;
  EXPECT_TRUE(oldSceneThroughout);
  // A frame at the start, at the end and at most one per twentieth between.
  EXPECT_GE(frames, 3);
  EXPECT_LE(frames, 22);
  EXPECT_TRUE(world.FindByPath("/New99"));
}

TEST(LoadProgress, AFailingListenerIsLoggedARemovedOneIsNotCalledAndTheLoadGoesOn) {
  Log::SetEchoToStderr(false);
  World world;
  LogCapture log;
  int removedCalls = 0, keptCalls = 0;
  world.AddLoadListener([](float) { throw std::runtime_error("bar is gone"); });
  const int removed = world.AddLoadListener([&](float) { ++removedCalls; });
  world.AddLoadListener([&](float) { ++keptCalls; });
  world.RemoveLoadListener(removed);
  ASSERT_TRUE(world.LoadSceneFromJson(Scene("A", 3), "a.json"));
  EXPECT_EQ(removedCalls, 0);
  EXPECT_GT(keptCalls, 2);
  EXPECT_GT(log.Count(LogLevel::Error), 0u);
  EXPECT_TRUE(world.FindByPath("/A2"));

  // A scene that fails to load reports no end: the bar never claims a house it lacks.
  std::vector<float> seen;
  world.AddLoadListener([&](float f) { seen.push_back(f); });
  EXPECT_FALSE(world.LoadSceneFromJson(R"({"objects":[{"name":"B","components":[{"type":"NoSuchType"}]}]})",
                                       "b.json"));
  ASSERT_FALSE(seen.empty());
  EXPECT_LT(seen.back(), 1.0f);
  EXPECT_TRUE(world.FindByPath("/A2"));
}

}  // namespace
}  // namespace ash
