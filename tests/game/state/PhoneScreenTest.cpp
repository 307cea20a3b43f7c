// The house and the menu on phones: every control a finger can hit on a 6-inch phone,
// text a 5-inch phone can show, an upright phone refused, the first-run hint shown
// once, and the hidden sign on every hiding spot.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Touch.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Font.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/enemies/HiddenSign.h"
#include "game/enemies/HideTriggers.h"
#include "game/house/MapFloors.h"
#include "game/house/OpenCloseMap.h"
#include "game/player/JoystickScript.h"
#include "game/player/TouchpadScript.h"
#include "game/state/FirstRunHint.h"
#include "game/state/GameController.h"

namespace ash {
namespace {

constexpr float kFrame = 1.0f / 60;

struct Phone {
  const char* name;
  int width, height;  // pixels, held sideways
  float diagonal;     // inches
  // Millimetres per pixel of this screen.
  float MmPerPixel() const { return 25.4f * diagonal / std::hypot(float(width), float(height)); }
};

struct Loaded {
  explicit Loaded(const std::string& scene, int width = 1920, int height = 1080) {
    Log::SetEchoToStderr(false);
    world.GetSystem<Screen>()->SetSize(width, height);
    Result<> loaded = world.LoadSceneNow(scene);
    EXPECT_TRUE(loaded) << loaded.error();
    world.Step(kFrame);
  }
  GameObject& Get(const std::string& path) {
    GameObject* o = world.FindByPath(path);
    EXPECT_TRUE(o) << path;
    return *o;
  }
  // Every object under the canvas, shown or not.
  void EachWidget(const std::function<void(GameObject&, const std::string&)>& f) {
    std::function<void(Transform&, const std::string&)> walk = [&](Transform& t, const std::string& path) {
      f(t.gameObject(), path);
      for (Transform* c : t.children()) walk(*c, path + "/" + c->gameObject().name());
    };
    walk(Get("/Canvas").transform(), "/Canvas");
  }
  World world;
};

TEST(PhoneScreen, EveryTouchTargetIsAtLeastNineMillimetresOnASixInchPhone) {
  const Phone phones[] = {{"16:9", 1920, 1080, 6}, {"19.5:9", 2340, 1080, 6}, {"20:9", 2400, 1080, 6}};
  for (const char* scene : {"Scene1", "Menu"})
    for (const Phone& phone : phones) {
      SCOPED_TRACE(std::string(scene) + " on a 6-inch " + phone.name);
      Loaded s(scene, phone.width, phone.height);
      int targets = 0;
      s.EachWidget([&](GameObject& o, const std::string& path) {
        const bool touched = o.GetComponent<Selectable>() || o.GetComponent<JoystickScript>() ||
                             o.GetComponent<TouchpadScript>();
        auto* rect = o.GetComponent<RectTransform>();
        if (!touched || !rect) return;
        ++targets;
        const Rect r = rect->ScreenRect();
        const float mm = std::min(r.width, r.height) * phone.MmPerPixel();
        EXPECT_GE(mm, 9.0f) << path << " is " << r.width << " x " << r.height << " px";
      });
      EXPECT_GT(targets, std::string(scene) == "Scene1" ? 15 : 10);
    }
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

// The menu replaces the pause screen under the finger that chose "Main menu": a second
// tap there must not quit the game.
TEST(PhoneScreen, TheMenusQuitLiesClearOfThePauseScreensMainMenu) {
  for (auto [w, h] : {std::pair{1280, 720}, {1920, 1080}, {2400, 1080}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Loaded house("Scene1", w, h);
    Loaded menu("Menu", w, h);
    const Rect mainMenu = house.Get("/Canvas/StopMenu/MainMenu").GetComponent<RectTransform>()->ScreenRect();
    const Rect quit = menu.Get("/Canvas/Quit").GetComponent<RectTransform>()->ScreenRect();
    EXPECT_FALSE(Overlap(mainMenu, quit));
  }
}

TEST(PhoneScreen, TextIsReadableOnAFiveInchPhone) {
  // 12 device-independent points, as phones size their smallest body text.
  constexpr float kLeastMm = 1.9f;
  const Phone phone{"16:9", 1920, 1080, 5};
  for (const char* scene : {"Scene1", "Menu"}) {
    SCOPED_TRACE(scene);
    Loaded s(scene, phone.width, phone.height);
    s.EachWidget([&](GameObject& o, const std::string& path) {
      auto* text = o.GetComponent<Text>();
      auto* rect = o.GetComponent<RectTransform>();
      if (!text || !rect) return;
      // The canvas scale: screen pixels per canvas unit, from the widget's own rectangle.
      const float scale = rect->rect().height > 0 ? rect->ScreenRect().height / rect->rect().height : 1;
      EXPECT_GE(float(text->fontSize) * scale * phone.MmPerPixel(), kLeastMm)
          << path << " at " << text->fontSize;
    });
  }
}

// One floor at a time: the player's own when the map opens, with a marker where he
// stands; the switch shows the others. Each room's name fits inside its room.
TEST(PhoneScreen, TheMapOpensOnThePlayersFloorAndTheSwitchShowsTheOthers) {
  Loaded house("Scene1");
  for (const char* enemy : {"/Mom", "/Vorna", "/Ilvane", "/IlvaneCrawler"})
    if (GameObject* o = house.world.FindByPath(enemy)) o->SetActive(false);
  auto* map = house.Get("/Canvas/MapButton").GetComponent<OpenCloseMap>();
  auto* floors = house.Get("/Canvas/Map").GetComponent<MapFloors>();
  ASSERT_TRUE(map && floors);
  const char* names[] = {"Cellar", "GroundFloor", "UpperFloor"};
  auto shown = [&] {
    std::string out;
    for (int i = 0; i < 3; ++i) {
      const bool drawn = house.Get(std::string("/Canvas/Map/Plan/") + names[i]).activeInHierarchy();
      EXPECT_EQ(house.Get(std::string("/Canvas/Map/") + names[i] + "Switch/Shown").activeSelf(), drawn)
          << names[i];
      if (drawn) out += (out.empty() ? "" : "+") + std::string(names[i]);
    }
    return out;
  };
  GameObject& marker = house.Get("/Canvas/Map/Plan/Marker");
  GameObject& player = house.Get("/Player");

  // The player starts upstairs.
  map->OpenMap();
  house.world.Step(kFrame);
  EXPECT_EQ(shown(), "UpperFloor");
  EXPECT_TRUE(marker.activeInHierarchy());
  // The marker over the room he stands in.
  const Vec3 feet = player.transform().position();
  const Vec2 at = marker.GetComponent<RectTransform>()->ScreenRect().center();
  bool inside = false;
  for (Transform* room : house.Get("/Canvas/Map/Plan/UpperFloor").transform().children())
    if (room->gameObject().GetComponent<RectTransform>()->ScreenRect().Contains(at))
      inside = room->gameObject().name() == "Bedroom";
  EXPECT_TRUE(inside) << "at (" << feet.x << ", " << feet.z << ")";

  // Pressed like a finger would: the ground floor's switch.
  house.Get("/Canvas/Map/GroundFloorSwitch").GetComponent<Button>()->onClick.Invoke();
  house.world.Step(kFrame);
  EXPECT_EQ(shown(), "GroundFloor");
  EXPECT_FALSE(marker.activeInHierarchy()) << "he is not on it";
  EXPECT_THROW(floors->ShowFloor(3), std::out_of_range);
  EXPECT_EQ(shown(), "GroundFloor");

  // Closed, and opened again down in the cellar.
  map->CloseMap();
  house.world.Step(kFrame);
  player.transform().SetPosition({7.5f, -2.0f, 10.0f});
  house.world.Step(kFrame);
  map->OpenMap();
  house.world.Step(kFrame);
  EXPECT_EQ(shown(), "Cellar");
  EXPECT_TRUE(marker.activeInHierarchy());

  auto font = Font::Default(house.world.DataPath(""));
  ASSERT_TRUE(font);
  int rooms = 0;
  for (const char* floor : names)
    for (Transform* room : house.Get(std::string("/Canvas/Map/Plan/") + floor).transform().children()) {
      GameObject* name = room->gameObject().FindChild("Name");
      if (!name) continue;
      ++rooms;
      const Text& text = *name->GetComponent<Text>();
      const float width = font->Layout(text.text, float(text.fontSize), nullptr);
      EXPECT_LE(width, room->gameObject().GetComponent<RectTransform>()->rect().width)
          << floor << "/" << room->gameObject().name() << ": \"" << text.text << "\"";
    }
  EXPECT_GE(rooms, 12);
}

// The player walks and looks with the map open, so a thumb that goes to the joystick,
// the touchpad or a button that stays must not land on a control of the map; and the
// map's controls stay clear of each other.
TEST(PhoneScreen, TheOpenMapsControlsKeepOffTheJoystickTouchpadAndTheButtonsThatStay) {
  const Phone phones[] = {{"16:9", 1920, 1080, 6}, {"19.5:9", 2340, 1080, 6}, {"20:9", 2400, 1080, 6}};
  for (const Phone& phone : phones) {
    SCOPED_TRACE(phone.name);
    Loaded house("Scene1", phone.width, phone.height);
    for (const char* enemy : {"/Mom", "/Vorna", "/Ilvane"}) house.Get(enemy).SetActive(false);
    // Opened by its button, on the first run with the hint still up.
    ASSERT_TRUE(house.Get("/Canvas/FirstRunHint/Panel").activeSelf());
    house.Get("/Canvas/MapButton").GetComponent<Button>()->onClick.Invoke();
    house.world.Step(kFrame);
    ASSERT_TRUE(house.Get("/Canvas/Map").activeInHierarchy());

    struct Control {
      std::string path;
      Rect rect;
      GameObject* object;
    };
    std::vector<Control> map, others;
    house.EachWidget([&](GameObject& o, const std::string& path) {
      const bool touched = o.GetComponent<Selectable>() || o.GetComponent<JoystickScript>() ||
                           o.GetComponent<TouchpadScript>();
      if (!touched || !o.activeInHierarchy()) return;
      const bool onMap = path.rfind("/Canvas/Map/", 0) == 0;
      (onMap ? map : others).push_back({path, o.GetComponent<RectTransform>()->ScreenRect(), &o});
    });
    ASSERT_EQ(map.size(), 4u) << "three floor switches and Close";
    ASSERT_GE(others.size(), 5u) << "joystick, touchpad, map, pause, use and take buttons";
    for (size_t i = 0; i < map.size(); ++i) {
      for (size_t j = i + 1; j < map.size(); ++j)
        EXPECT_FALSE(Overlap(map[i].rect, map[j].rect)) << map[i].path << " and " << map[j].path;
      // The whole touchpad, not only where a thumb usually rests on it.
      for (const Control& other : others)
        EXPECT_FALSE(Overlap(map[i].rect, other.rect)) << map[i].path << " lies over " << other.path;
      // Nothing of the map lies over its own controls either.
      EXPECT_EQ(house.world.GetSystem<EventSystem>()->ReceiverAt(map[i].rect.center()), map[i].object)
          << map[i].path;
    }

    // A thumb on the joystick walks the player with the map open.
    GameObject& player = house.Get("/Player");
    const Vec3 from = player.transform().position();
    const Rect stick = house.Get("/Canvas/Joystick").GetComponent<RectTransform>()->ScreenRect();
    EventSystem& events = *house.world.GetSystem<EventSystem>();
    ASSERT_EQ(events.ReceiverAt(stick.center()), &house.Get("/Canvas/Joystick"));
    events.ProcessTouch({7, stick.center(), {0, 0}, TouchPhase::Began});
    const Vec2 ahead = stick.center() + Vec2{0, stick.height * 0.4f};
    events.ProcessTouch({7, ahead, ahead - stick.center(), TouchPhase::Moved});
    for (int i = 0; i < 30; ++i) house.world.Step(kFrame);
    events.ProcessTouch({7, ahead, {0, 0}, TouchPhase::Ended});
    EXPECT_GT(Distance(player.transform().position(), from), 0.5f);
    EXPECT_TRUE(house.Get("/Canvas/Map").activeInHierarchy()) << "walking leaves the map open";

    // A tap on Close closes it.
    const Vec2 close = house.Get("/Canvas/Map/Close").GetComponent<RectTransform>()->ScreenRect().center();
    events.ProcessTouch({8, close, {0, 0}, TouchPhase::Began});
    events.ProcessTouch({8, close, {0, 0}, TouchPhase::Ended});
    house.world.Step(kFrame);
    EXPECT_FALSE(house.Get("/Canvas/Map").activeInHierarchy());
  }
}

TEST(PhoneScreen, AnUprightPhoneGetsTheTurnScreenAndTheHousePauses) {
  Loaded house("Scene1", 1080, 2400);
  house.world.Step(kFrame);
  auto& controller = *house.Get("/GameController").GetComponent<GameController>();
  EXPECT_TRUE(house.Get("/Canvas/TurnScreen").activeSelf());
  EXPECT_TRUE(controller.menuEnabled);
  EXPECT_TRUE(house.Get("/Canvas/StopMenu").activeSelf());
  EXPECT_EQ(house.world.time().timeScale, 0.0f);

  // Turned back: the house waits on the pause screen for the player to resume.
  house.world.GetSystem<Screen>()->SetSize(2400, 1080);
  house.world.Step(kFrame);
  EXPECT_FALSE(house.Get("/Canvas/TurnScreen").activeSelf());
  EXPECT_TRUE(controller.menuEnabled);
  EXPECT_TRUE(house.Get("/Canvas/StopMenu").activeSelf());

  Loaded menu("Menu", 1080, 1920);
  EXPECT_TRUE(menu.Get("/Canvas/TurnScreen").activeSelf());
  EXPECT_EQ(menu.world.time().timeScale, 1.0f);
  menu.world.GetSystem<Screen>()->SetSize(1920, 1080);
  menu.world.Step(kFrame);
  EXPECT_FALSE(menu.Get("/Canvas/TurnScreen").activeSelf());
}

TEST(PhoneScreen, TheFirstRunHintShowsOnceAndWaitsWhilePaused) {
  Loaded first("Scene1");
  // Nobody ends the run while the hint's time goes by.
  for (const char* enemy : {"/Mom", "/Vorna", "/Ilvane"}) first.Get(enemy).SetActive(false);
  GameObject& panel = first.Get("/Canvas/FirstRunHint/Panel");
  ASSERT_TRUE(panel.activeSelf());
  first.Get("/GameController").GetComponent<GameController>()->Stop();
  for (int i = 0; i < 20 * 60; ++i) first.world.Step(kFrame);
  EXPECT_TRUE(panel.activeSelf()) << "paused time does not run the hint down";
  EXPECT_FALSE(first.world.prefs().HasKey(FirstRunHint::kKey));
  first.Get("/GameController").GetComponent<GameController>()->Resume();
  for (int i = 0; i < 15 * 60; ++i) first.world.Step(kFrame);
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_EQ(first.world.prefs().GetInt(FirstRunHint::kKey), 1);

  // A tap closes it at once; a store that has the key starts without it.
  Loaded tapped("Scene1");
  tapped.Get("/Canvas/FirstRunHint").GetComponent<FirstRunHint>()->Dismiss();
  EXPECT_FALSE(tapped.Get("/Canvas/FirstRunHint/Panel").activeSelf());
  EXPECT_EQ(tapped.world.prefs().GetInt(FirstRunHint::kKey), 1);

  World again;
  Log::SetEchoToStderr(false);
  again.prefs().SetInt(FirstRunHint::kKey, 1);
  Result<> loaded = again.LoadSceneNow("Scene1");
  ASSERT_TRUE(loaded) << loaded.error();
  again.Step(kFrame);
  EXPECT_FALSE(again.FindByPath("/Canvas/FirstRunHint/Panel")->activeSelf());
}

TEST(PhoneScreen, EveryHidingSpotShowsTheHiddenSign) {
  Loaded house("Scene1");
  auto spots = house.Get("/House").GetComponentsInChildren<HideTriggers>(true);
  ASSERT_FALSE(spots.empty());
  for (HideTriggers* spot : spots) {
    auto* sign = spot->gameObject().GetComponent<HiddenSign>();
    ASSERT_TRUE(sign) << spot->gameObject().name();
    EXPECT_EQ(sign->Sign.Get(), &house.Get("/Canvas/HiddenSign"));
  }
  EXPECT_FALSE(house.Get("/Canvas/HiddenSign").activeSelf());
}

}  // namespace
}  // namespace ash
