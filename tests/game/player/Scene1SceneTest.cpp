// The contract between Scene1 and the player's components, on the real scene file.
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/player/FirstPersonController.h"
#include "game/player/JoystickScript.h"
#include "game/player/TouchpadScript.h"
#include "game/state/GameController.h"

namespace ash::test {
namespace {

// Loads the scene, steps one frame so the components can do their first-frame work, and then
// compares objects and fields. ASSERT is used where a missing player, body, controller or touchpad
// would make the next lines dereference null; EXPECT lets the other checks all report in one run.
TEST(Scene1Scene, PlayerRigMatchesWhatTheComponentsExpect) {
  World world;
  std::string error;
  ash::Result<> loaded = world.LoadSceneNow("Scene1");
  error = loaded.error();
  ASSERT_TRUE(loaded) << error;
  world.Step(1.0f / 60);

  GameObject* player = world.Find("Player");
  ASSERT_TRUE(player);
  EXPECT_EQ(player->tag(), "Player");
  // Compared through the layer's name, so the scene may renumber its layers without breaking this.
  EXPECT_EQ(player->layer(), world.NameToLayer("Player"));
  EXPECT_TRUE(player->GetComponent<CharacterController>());
  EXPECT_TRUE(player->GetComponent<CapsuleCollider>());
  ASSERT_TRUE(player->GetComponent<Rigidbody>());
  EXPECT_TRUE(player->GetComponent<Rigidbody>()->isKinematic);

  auto* fpc = player->GetComponent<FirstPersonController>();
  ASSERT_TRUE(fpc);
  for (auto* list : {&fpc->Footstep, &fpc->Footstep2}) {
    ASSERT_EQ(list->size(), 5u);
    // The comparison is strict: a clip of exactly 0.35 s fails, as does an empty slot in the list.
    for (auto& clip : *list) EXPECT_TRUE(clip && clip->length() > 0.35f) << "a step needs more than the lead";
  }
  ASSERT_TRUE(fpc->Anim_Holder);
  EXPECT_TRUE(fpc->Anim_Holder->GetClip("HeadBobAnimation"));
  EXPECT_TRUE(fpc->Anim_Holder->GetClip("CameraIdle"));
  EXPECT_TRUE(fpc->playerCamera && fpc->playerCamera->transform().IsChildOf(&fpc->Anim_Holder->transform()));
  // The camera found as the world's main one and the one wired into the controller must be the
  // same object.
  EXPECT_EQ(Camera::Main(world), fpc->playerCamera.Get());
  EXPECT_TRUE(fpc->StopMenu && !fpc->StopMenu->activeSelf());

  // The touchpad turns the player and the camera the movement walks by.
  auto* pad = world.FindComponent<TouchpadScript>();
  ASSERT_TRUE(pad);
  EXPECT_EQ(pad->playerCamera.Get(), fpc->playerCamera.Get());
  EXPECT_EQ(pad->fpsController.Get(), fpc);
  // Phone held sideways: the joystick in the lower left quarter, the touchpad on the right.
  Rect stick = fpc->joystick->outerRectTransform->ScreenRect();
  Rect look = pad->touchpadBase->ScreenRect();
  // In pixels of a 1280x720 screen: the stick must end left of x = 512 and below y = 432. The pad
  // may touch the stick's right edge but not overlap it, and must reach the screen's right edge
  // exactly.
  EXPECT_LT(stick.xMax(), 1280 * 0.4f);
  EXPECT_LT(stick.yMax(), 720 * 0.6f);
  EXPECT_GE(look.xMin(), stick.xMax());
  EXPECT_EQ(look.xMax(), 1280);

  GameObject* controller = world.Find("GameController");
  ASSERT_TRUE(controller && controller->GetComponent<GameController>());
  Slider& slider = *controller->GetComponent<GameController>()->SensivitySlider;
  // Strict on both sides, so 65 lies inside the slider's range with room to move either way.
  EXPECT_LT(slider.minValue, 65);
  EXPECT_GT(slider.maxValue, 65);

  // Both footstep lists get used: the house's floors and something that is not.
  EXPECT_GE(world.FindObjectsWithTag("House").size(), 5u);
  GameObject* yard = world.Find("Yard");
  ASSERT_TRUE(yard);
  EXPECT_NE(yard->tag(), "House");
}

TEST(Scene1Scene, BothScenesRunWithoutErrors) {
  for (const char* scene : {"Scene1", "Menu"}) {
    SCOPED_TRACE(scene);
    World world;
    // Created before the scene loads, so messages from loading count as well as those from the 180
    // steps, which make three seconds of play.
    LogCapture log;
    std::string error;
    ash::Result<> loaded = world.LoadSceneNow(scene);
    error = loaded.error();
    ASSERT_TRUE(loaded) << error;
    for (int i = 0; i < 180; ++i) world.Step(1.0f / 60);
    // The first captured message goes into the failure text, so a failing run names its cause and
    // not just a count.
    EXPECT_EQ(log.Count(LogLevel::Error), 0u)
        << (log.Messages(LogLevel::Error).empty() ? "" : log.Messages(LogLevel::Error)[0]);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u)
        << (log.Messages(LogLevel::Warning).empty() ? "" : log.Messages(LogLevel::Warning)[0]);
  }
}

}  // namespace
}  // namespace ash::test
