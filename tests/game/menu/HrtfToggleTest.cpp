#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Toggle.h"
#include "game/menu/HrtfToggle.h"

using namespace ash;

namespace {

// The option shows what plays now and forces head-related rendering either way.
TEST(HrtfToggle, ShowsTheRenderingInUseAndForcesItOnAndOff) {
  World w;
  AudioSystem& audio = *w.GetSystem<AudioSystem>();
  ASSERT_TRUE(audio.StartCapture());
  GameObject* o = w.CreateObject("Hrtf");
  auto* toggle = o->AddComponent<Toggle>();
  auto* option = o->AddComponent<HrtfToggle>();
  option->toggle = toggle;
  w.Step(1.0f / 60);
  EXPECT_FALSE(toggle->isOn);  // no headphones on a loopback device
  EXPECT_FALSE(audio.hrtf());

  toggle->SetIsOn(true);
  EXPECT_EQ(w.prefs().GetInt(AudioSystem::kHrtfKey), 1);
  w.Step(1.0f / 60);
  EXPECT_TRUE(audio.hrtf());

  toggle->SetIsOn(false);
  EXPECT_EQ(w.prefs().GetInt(AudioSystem::kHrtfKey), 2);
  w.Step(1.0f / 60);
  EXPECT_FALSE(audio.hrtf());
}

}  // namespace
