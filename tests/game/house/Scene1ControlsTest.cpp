// The use and take controls in the real house: each shows while the player looks at
// something it acts on (the puzzles' objects in the states that let them act) and
// nowhere else.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "game/house/CodeGenerator.h"
#include "game/house/KistKeyCounter.h"
#include "game/house/openable/InteractionRay.h"
#include "game/house/openable/OpenCloseObjects.h"
#include "game/player/ContextButton.h"
#include "game/player/InventoryController.h"

namespace ash::test {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr float kPi = 3.14159265f;

struct House {
  House() {
    Log::SetEchoToStderr(false);
    world.prefs().SetInt("FirstRunHint", 1);
    Result<> loaded = world.LoadSceneNow("Scene1");
    EXPECT_TRUE(loaded) << loaded.error();
    // Nobody walks into the view or ends the run while the controls are looked at.
    for (const char* enemy : {"/Mom", "/Vorna", "/Ilvane", "/IlvaneCrawler"})
      if (GameObject* o = world.FindByPath(enemy)) o->SetActive(false);
    world.Step(kFrame);
    use = Button("/Canvas/Controls/HandButton");
    take = Button("/Canvas/Controls/TakeButton");
    player = world.FindByPath("/Player");
    camera = world.FindByPath("/Player/CameraHolder/Camera");
  }
  ContextButton* Button(const std::string& path) {
    GameObject* o = world.FindByPath(path);
    EXPECT_TRUE(o) << path;
    return o ? o->GetComponent<ContextButton>() : nullptr;
  }

  // Stands the player on the floor somewhere near the target from where the camera's
  // interaction ray meets it, and turns the camera to it; false when no place is found.
  bool LookAt(GameObject& target) {
    Vec3 aim = target.transform().position();
    if (auto* box = target.GetComponent<BoxCollider>()) aim = target.transform().TransformPoint(box->center);
    auto* physics = world.GetSystem<PhysicsWorld>();
    for (float r : {1.3f, 1.9f, 2.6f})
      for (int i = 0; i < 16; ++i) {
        const float a = 2 * kPi * float(i) / 16;
        const Vec3 over{aim.x + r * std::sin(a), aim.y + 1.2f, aim.z + r * std::cos(a)};
        RaycastHit floor;
        if (!physics->Raycast(over, Vec3{0, -1, 0}, 3.0f, &floor)) continue;
        player->transform().SetPosition(floor.point + Vec3{0, 1.0f, 0});
        if (Aim(target, aim, 3)) return true;
      }
    return false;
  }
  // A few frames aimed at the point; true when the ray rests on the target.
  bool Aim(GameObject& target, Vec3 aim, int frames) {
    bool on = false;
    for (int f = 0; f < frames; ++f) {
      camera->transform().LookAt(aim, Vec3::Up());
      RaycastHit hit;
      on = CastInteractionRay(camera->transform(), AllButPlayerLayer(world), hit) &&
           &hit.gameObject() == &target;
      world.Step(kFrame);
    }
    return on;
  }
  // Keeps looking for the controls' fade time and more.
  void Hold(GameObject& target) {
    Vec3 aim = target.transform().position();
    if (auto* box = target.GetComponent<BoxCollider>()) aim = target.transform().TransformPoint(box->center);
    Aim(target, aim, 20);
  }

  World world;
  ContextButton* use = nullptr;
  ContextButton* take = nullptr;
  GameObject* player = nullptr;
  GameObject* camera = nullptr;
};

TEST(Scene1Controls, UseAndTakeShowAtWhatTheyActOnAndNowhereElse) {
  House h;
  ASSERT_TRUE(h.use && h.take && h.player && h.camera);
  auto* generator = h.world.FindComponent<CodeGenerator>();
  auto* inventory = h.world.FindComponent<InventoryController>();
  auto* counter = h.world.FindComponent<KistKeyCounter>();
  ASSERT_TRUE(generator && inventory && counter);

  struct Case {
    const char* what;
    const char* target;
    std::function<void()> set;  // the state the house is put in first
    bool use, take;
  };
  auto none = [] {};
  const Case cases[] = {
      {"a door", "/Doors/LivingRoomDoor/Door", none, true, false},
      {"a door only the hunters open", "/Doors/BathroomDoor/Door", none, false, false},
      {"the front door, which refuses", "/Doors/FrontDoor/Door", none, true, false},
      {"the crowbar", "/Crowbar", none, false, true},
      {"the fuel can", "/Bensin", none, false, true},
      {"a key", "/Keys/OnTheBed", none, false, true},
      {"the generator, empty-handed", "/Generator/Tank", none, false, false},
      {"the generator, with the can", "/Generator/Tank", [&] { inventory->HaveBensin = true; }, true, false},
      {"the disc player, unfuelled", "/DiscPlayer/Cabinet", [&] { inventory->HaveBensin = false; }, false,
       false},
      {"the disc player, fuelled", "/DiscPlayer/Cabinet", [&] { generator->gasCanPutted = true; }, true,
       false},
      {"the disc player, speaking", "/DiscPlayer/Cabinet", [&] { generator->CanPlay = false; }, false, false},
      {"the code box's keypad", "/CodeBox/Keypad", none, true, false},
      // The open panel stops the clock: the fade runs on unscaled time.
      {"the keypad, its panel open", "/CodeBox/Keypad", [&] { generator->OpenCodeMenu(); }, false, false},
      {"the coffin, six keys", "/Coffin/Lid",
       [&] {
         generator->CloseCodeMenu();
         counter->AllKeys = 6;
       },
       false, false},
      {"the coffin, all seven", "/Coffin/Lid", [&] { counter->AllKeys = 7; }, true, false},
      {"a wall", "/Coffin/SideLeft", none, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* target = h.world.FindByPath(c.target);
    ASSERT_TRUE(target) << c.target;
    c.set();
    ASSERT_TRUE(h.LookAt(*target)) << "no place to look at " << c.target << " from";
    h.Hold(*target);
    EXPECT_EQ(h.use->shown(), c.use ? 1.0f : 0.0f);
    EXPECT_EQ(h.take->shown(), c.take ? 1.0f : 0.0f);
  }

  // Faded out, the icon and caption are drawn clear; a look away starts the fade.
  GameObject& door = *h.world.FindByPath("/Doors/LivingRoomDoor/Door");
  ASSERT_TRUE(h.LookAt(door));
  h.Hold(door);
  auto* icon = h.world.FindByPath("/Canvas/Controls/HandButton/Icon")->GetComponent<Image>();
  const float full = icon->color.a;
  EXPECT_GT(full, 0.5f);
  h.camera->transform().LookAt(h.camera->transform().position() + Vec3{0, -1, 0}, Vec3{0, 0, 1});
  h.world.Step(kFrame);
  h.world.Step(kFrame);
  EXPECT_GT(h.use->shown(), 0.5f) << "fading, not gone";
  EXPECT_LT(h.use->shown(), 1.0f);
  for (int i = 0; i < 20; ++i) h.world.Step(kFrame);
  EXPECT_EQ(h.use->shown(), 0.0f);
  EXPECT_EQ(icon->color.a, 0.0f);
  EXPECT_EQ(h.world.FindByPath("/Canvas/Controls/TakeButton/Caption")->GetComponent<Graphic>()->color.a,
            0.0f);
}

// As the player sees and hears them: whatever the flags make of a door or drawer, each
// use that opens it sounds like opening and each that closes it like closing; a
// hunter's opening too.
TEST(Scene1Controls, DoorsAndDrawersSoundAsTheyMove) {
  House h;
  struct Case {
    const char* what;
    const char* target;
    std::vector<const char*> heard;  // at each use in turn: the sound's file
  };
  const Case cases[] = {
      {"a door", "/Doors/HallDoor/Door", {"door_open.wav", "door_close.wav", "door_open.wav"}},
      {"a door placed open", "/Doors/KitchenDoor/Door", {"door_close.wav", "door_open.wav"}},
      {"a door that opens once", "/Doors/StudyKitchenDoor/Door", {"door_open.wav"}},
      {"the last door, unlocked", "/Doors/BedroomDoor/Door", {"door_open.wav", "door_close.wav"}},
      {"a drawer", "/Drawers/CounterDrawer/Drawer", {"drawer_open.wav", "drawer_close.wav"}},
  };
  auto heard = [](const OpenCloseObjects& o) {
    const std::string path = o.sesKaynagi->clip ? o.sesKaynagi->clip->path() : "";
    return path.substr(path.find_last_of('/') + 1);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* target = h.world.FindByPath(c.target);
    ASSERT_TRUE(target) << c.target;
    auto* o = target->GetComponent<OpenCloseObjects>();
    for (const char* expected : c.heard) {
      ASSERT_TRUE(h.LookAt(*target));
      o->OpenMe();
      EXPECT_TRUE(o->sesKaynagi->isPlaying());
      EXPECT_EQ(heard(*o), expected);
      const bool opens = std::string(expected).find("_open") != std::string::npos;
      EXPECT_TRUE(o->doorAnimator->IsPlaying(opens ? o->openAnimationName : o->closeAnimationName))
          << expected << " with the other clip";
      for (int i = 0; i < 90; ++i) h.world.Step(kFrame);  // the clip ends
    }
  }
  auto* bathroom = h.world.FindByPath("/Doors/BathroomDoor/Door")->GetComponent<OpenCloseObjects>();
  bathroom->MomOpen();
  EXPECT_EQ(heard(*bathroom), "door_open.wav") << "a hunter opening the door only hunters open";
}

}  // namespace
}  // namespace ash::test
