// The menu's option toggles: what each shows on creation, what it writes and saves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "game/menu/DiffcultySetting.h"
#include "game/menu/ExtraOptionsToggles.h"
#include "game/menu/GraphicsSettings.h"
#include "game/menu/LoadVorna.h"
#include "game/menu/NightmareToggle.h"
#include "game/menu/QualitySettingsManager.h"
#include "game/menu/VolumeSlider.h"
#include "game/menu/VornaToggle.h"
#include "tests/support/Frames.h"
#include "tests/support/PrefsWorld.h"

namespace ash::test {
namespace {

// Tests tell two states apart here: world.prefs() holds the live values, while Saved() shows what
// has been saved. A bare SetInt changes the first and not the second.
struct StoreWorld : PrefsWorld {
  StoreWorld() : PrefsWorld("menu") {}
  Toggle* NewToggle(const std::string& name, bool on = false, ToggleGroup* group = nullptr) {
    auto* t = world.CreateObject(name)->AddComponent<Toggle>();
    // The field is written directly, before any group is joined, so the toggle starts in this
    // state as part of the setup and not as a change made by the player.
    t->isOn = on;
    if (group) t->SetGroup(group);
    return t;
  }
};

// Wires four level toggles to one DiffcultySetting. Nothing is read from the store for the checks
// until the caller steps the world, so the store must be seeded before that step.
struct Levels {
  explicit Levels(StoreWorld& s, bool exclusive = false,
                  std::vector<bool> sceneOn = {false, false, false, false}) {
    ToggleGroup* group = nullptr;
    if (exclusive) {
      group = s.world.CreateObject("Group")->AddComponent<ToggleGroup>();
      // With switching off disallowed, the group may turn a toggle on by itself even though the
      // scene has none on. The stored level has to win over that choice.
      group->allowSwitchOff = false;
    }
    for (int i = 0; i < 4; ++i)
      toggles.push_back(s.NewToggle("L" + std::to_string(i + 1), sceneOn[i], group));
    setting = s.world.CreateObject("Difficulty")->AddComponent<DiffcultySetting>();
    // The references are filled in after AddComponent returns, so all four must be set before the
    // first step uses them.
    setting->toggleQuality1 = toggles[0], setting->toggleQuality2 = toggles[1];
    setting->toggleQuality3 = toggles[2], setting->toggleQuality4 = toggles[3];
  }
  // Position i stands for level i + 1, so "0100" means that level 2 alone is on.
  std::string On() const {
    std::string s;
    for (Toggle* t : toggles) s += t->isOn ? '1' : '0';
    return s;
  }
  std::vector<Toggle*> toggles;
  DiffcultySetting* setting;
};

TEST(DiffcultySetting, ShowsTheStoredLevelAndStoresWhatItShows) {
  struct Case {
    const char* what;
    int stored;  // -1: not stored
    std::vector<bool> sceneOn;
    const char* shown;
    int saved;  // -1: not stored
  };
  const Case cases[] = {
      {"empty store proposes 2", -1, {false, false, false, false}, "0100", 2},
      {"stored 4", 4, {true, false, false, false}, "0001", 4},
      {"stored 1", 1, {false, false, true, false}, "1000", 1},
      // Outside 1..4 the scene's toggles stay; the last one on wins, none writes nothing.
      {"stored 7, scene has 2 and 3 on", 7, {false, true, true, false}, "0110", 3},
      {"stored 0, none on", 0, {false, false, false, false}, "0000", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StoreWorld s;
    // A negative value leaves the key absent, which is a different case from a stored 0.
    if (c.stored >= 0) s.world.prefs().SetInt("Difficulty", c.stored);
    Levels l(s, false, c.sceneOn);
    s.world.Step(kFrameTime);
    EXPECT_EQ(l.On(), c.shown);
    // In the last case no level is written, yet the 0 seeded above is found here and not -1, so
    // creation saves the store even when it has no level to write.
    EXPECT_EQ(s.Saved().GetInt("Difficulty", -1), c.saved);
  }
}

TEST(DiffcultySetting, EveryChangeIsStoredAndTurningOneOffAloneWritesNothing) {
  StoreWorld s;
  // The store is empty, so the first step turns on level 2. The toggles then go 0100, 0110, 0100
  // and 0000, while the saved level goes 2, 3, 2 and stays 2.
  Levels l(s);
  s.world.Step(kFrameTime);
  l.toggles[2]->SetIsOn(true);  // without a group: 2 and 3 on, the higher wins
  EXPECT_EQ(s.Saved().GetInt("Difficulty"), 3);
  l.toggles[2]->SetIsOn(false);
  EXPECT_EQ(s.Saved().GetInt("Difficulty"), 2);
  l.toggles[1]->SetIsOn(false);
  EXPECT_EQ(s.world.prefs().GetInt("Difficulty"), 2) << "none on: the stored level stays";
  EXPECT_EQ(s.Saved().GetInt("Difficulty"), 2);
}

TEST(DiffcultySetting, InAnExclusiveGroupTheStoredLevelIsShownWhateverTheGroupTurnedOn) {
  StoreWorld s;
  s.world.prefs().SetInt("Difficulty", 3);
  Levels l(s, true);
  s.world.Step(kFrameTime);
  EXPECT_EQ(l.On(), "0010");
  // The group turns level 3 off in answer, so exactly one toggle is on afterwards and the saved
  // level follows it.
  l.toggles[0]->SetIsOn(true);
  EXPECT_EQ(l.On(), "1000");
  EXPECT_EQ(s.Saved().GetInt("Difficulty"), 1);
}

TEST(QualitySettingsManager, ShowsStoresAndAppliesTheStoredLevelOnCreationOnly) {
  struct Case {
    int stored;  // -1: not stored
    const char* shown;
    int saved, applied;
  };
  // An absent key proposes level 1. A stored 0 matches no toggle, so all three stay off, but 0 is
  // still applied and saved.
  const Case cases[] = {{-1, "100", 1, 1}, {3, "001", 3, 3}, {2, "010", 2, 2}, {0, "000", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    StoreWorld s;
    if (c.stored >= 0) s.world.prefs().SetInt("Quality", c.stored);
    std::vector<Toggle*> t;
    for (int i = 0; i < 3; ++i) t.push_back(s.NewToggle("Q" + std::to_string(i + 1)));
    auto* q = s.world.CreateObject("Quality")->AddComponent<QualitySettingsManager>();
    q->toggleQuality1 = t[0], q->toggleQuality2 = t[1], q->toggleQuality3 = t[2];
    s.world.Step(kFrameTime);
    std::string shown;
    for (Toggle* x : t) shown += x->isOn ? '1' : '0';
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(s.Saved().GetInt("Quality", -1), c.saved);
    EXPECT_EQ(QualitySettings::GetQualityLevel(s.world), c.applied);
    // A change is stored, not applied.
    t[1]->SetIsOn(true);
    // Toggle 2 was turned on first, so at least one toggle is on throughout and every case ends at
    // "010" with 2 saved. The applied level must still be the one from creation.
    t[0]->SetIsOn(false);
    t[2]->SetIsOn(false);
    EXPECT_EQ(s.Saved().GetInt("Quality"), 2);
    EXPECT_EQ(QualitySettings::GetQualityLevel(s.world), c.applied);
  }
}

TEST(GraphicsSettings, AppliesTheStoredQualityEveryFrameAndZeroWithoutIt) {
  World world;
  world.CreateObject("Graphics")->AddComponent<GraphicsSettings>();
  // Level 2 is set by hand so that the 0 below can come only from the component overwriting it.
  // The later 3 is picked up from the store by a plain step.
  QualitySettings::SetQualityLevel(world, 2);
  world.Step(kFrameTime);
  EXPECT_EQ(QualitySettings::GetQualityLevel(world), 0);
  world.prefs().SetInt("Quality", 3);
  world.Step(kFrameTime);
  EXPECT_EQ(QualitySettings::GetQualityLevel(world), 3);
}

TEST(NightmareToggle, AnAbsentKeyIsWrittenAsZeroUnsavedAndEveryChangeIsSaved) {
  struct Case {
    int stored;
    bool shown;
  };
  // Only a stored 1 shows on. A 5 shows off but stays 5 in the store until the toggle changes,
  // unlike the twins below, which turn such a value into 0.
  for (const Case& c : {Case{-1, false}, Case{1, true}, Case{0, false}, Case{5, false}}) {
    SCOPED_TRACE(c.stored);
    StoreWorld s;
    if (c.stored >= 0) s.world.prefs().SetInt("Nightmare", c.stored);
    // The toggle starts on, so the cases that expect off pass only if the component really turns
    // it off.
    Toggle* toggle = s.NewToggle("Nightmare", true);
    auto* n = s.world.CreateObject("Options")->AddComponent<NightmareToggle>();
    n->nightmareToggle = toggle;
    s.world.Step(kFrameTime);
    EXPECT_EQ(toggle->isOn, c.shown);
    EXPECT_EQ(s.world.prefs().GetInt("Nightmare", -1), c.stored < 0 ? 0 : c.stored)
        << "written back only when absent";
    EXPECT_FALSE(s.Saved().HasKey("Nightmare")) << "creation saves nothing";
    // Flipping whatever is shown covers both directions: a stored 1 ends as a saved 0, and the
    // other three cases end as a saved 1.
    toggle->SetIsOn(!toggle->isOn);
    EXPECT_EQ(s.Saved().GetInt("Nightmare", -1), toggle->isOn ? 1 : 0);
  }
}

// The twins differ only in their key; every other step is the same.
template <typename Twin>
void CheckOnOffTwin(const char* key) {
  SCOPED_TRACE(key);
  struct Case {
    int stored;
    bool shown;
    int saved;
  };
  // A stored value other than 0 or 1 shows off and becomes 0.
  for (const Case& c : {Case{-1, true, 1}, Case{1, true, 1}, Case{0, false, 0}, Case{2, false, 0}}) {
    SCOPED_TRACE(c.stored);
    StoreWorld s;
    if (c.stored >= 0) s.world.prefs().SetInt(key, c.stored);
    // Starting at the opposite of the expected state means the step has to change the toggle for
    // the check to pass.
    Toggle* toggle = s.NewToggle("Toggle", !c.shown);
    auto* twin = s.world.CreateObject("Options")->AddComponent<Twin>();
    twin->Darker = toggle;
    s.world.Step(kFrameTime);
    EXPECT_EQ(toggle->isOn, c.shown);
    EXPECT_EQ(s.Saved().GetInt(key, -1), c.saved);
    toggle->SetIsOn(!c.shown);
    EXPECT_EQ(s.Saved().GetInt(key, -1), c.shown ? 0 : 1);
    // Where the toggle was shown on, the change above has just saved 0, so the 1 read next can
    // come only from this direct call.
    twin->ToggleDarker(true);
    EXPECT_EQ(s.Saved().GetInt(key, -1), 1);
  }
}

TEST(OnOffToggles, VornaToggleAndExtraOptionsTogglesShowNormaliseAndSaveTheirKeys) {
  CheckOnOffTwin<VornaToggle>("Vorna");
  CheckOnOffTwin<ExtraOptionsToggles>("Darker");
  StoreWorld s;  // and neither touches the other's key
  auto* vorna = s.world.CreateObject("V")->AddComponent<VornaToggle>();
  vorna->Darker = s.NewToggle("T");
  s.world.Step(kFrameTime);
  EXPECT_FALSE(s.world.prefs().HasKey("Darker"));
}

TEST(LoadVorna, ShowsOrHidesTheOldWomanOnceInTheHouseAndEveryFrameInTheMenu) {
  struct Case {
    int stored;  // -1: not stored
    bool startsActive, activeAfter;
  };
  // An absent key counts as 1 and shows the object, and 0 hides it. A 2 is neither, so the object
  // keeps its starting state, which takes two cases, one from each state.
  const Case cases[] = {
      {-1, false, true}, {1, false, true}, {0, true, false}, {2, false, false}, {2, true, true}};
  for (bool menu : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (menu ? "menu" : "house") << ", Vorna " << c.stored);
      World world;
      if (c.stored >= 0) world.prefs().SetInt("Vorna", c.stored);
      GameObject* vorna = world.CreateObject("Vorna");
      vorna->SetActive(c.startsActive);
      auto* load = world.CreateObject("Load")->AddComponent<LoadVorna>();
      load->Menu = menu;
      load->Enemy = vorna;
      world.Step(kFrameTime);
      EXPECT_EQ(vorna->activeSelf(), c.activeAfter);
      // A change of the store afterwards reaches only the menu's copy.
      world.prefs().SetInt("Vorna", c.activeAfter ? 0 : 1);
      world.Step(kFrameTime);
      EXPECT_EQ(vorna->activeSelf(), menu ? !c.activeAfter : c.activeAfter);
    }
  }
}

TEST(VolumeSlider, ShowsTheStoredVolumeWritesEveryChangeAndSavesOnceWhenTheMenuGoes) {
  StoreWorld s;
  s.world.prefs().SetFloat("Volume", 0.4f);
  auto* slider = s.world.CreateObject("Volume")->AddComponent<Slider>();
  slider->minValue = 0, slider->maxValue = 1;
  // The component sits on the slider's own object, so destroying "/Volume" below also ends the
  // component and triggers its save.
  s.world.FindByPath("/Volume")->AddComponent<VolumeSlider>()->slider = slider;
  s.world.Step(kFrameTime);
  EXPECT_FLOAT_EQ(slider->value, 0.4f);
  // Two changes in a row stand for one drag. The live store must hold the last one, 0.25, while
  // the saved store still has no key.
  slider->SetValue(0.7f);
  slider->SetValue(0.25f);
  EXPECT_FLOAT_EQ(s.world.prefs().GetFloat("Volume"), 0.25f);
  EXPECT_FALSE(s.Saved().HasKey("Volume")) << "not one file write per drag step";
  s.world.Destroy(s.world.FindByPath("/Volume"));
  // The saved value is read after one more step, which lets the destruction take its course first.
  s.world.Step(kFrameTime);
  EXPECT_FLOAT_EQ(s.Saved().GetFloat("Volume"), 0.25f);
}

}  // namespace
}  // namespace ash::test
