// "Sen" is written every frame but saved only when the pause screen is left or the
// house goes, so a sensitivity chosen in the house survives the app ending there.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/state/GameController.h"
#include "tests/support/PrefsWorld.h"

namespace ash::test {
namespace {

// Builds a small world around one preferences file, with a pause controller wired to a sensitivity
// slider, and checks when the slider's value reaches that file. The constructor loads the
// preferences and runs one frame, so each test starts from a house already in play. The tests then
// pause, step frames and leave by one of several exits, judging the result by the file and not by
// the live store.
struct SavingHouse {
  explicit SavingHouse(const std::string& file)
      : path(file), world(std::make_unique<World>(WithPrefs(file))) {
    world->prefs().Load();
    GameObject* canvas = world->CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* s = world->CreateObject("Slider", canvas);
    s->AddComponent<RectTransform>();
    slider = s->AddComponent<Slider>();
    slider->minValue = 10;
    slider->maxValue = 120;
    controller = world->CreateObject("GameController")->AddComponent<GameController>();
    controller->SensivitySlider = slider;
    Frame();
  }
  void Frame() { world->Step(1.0f / 60); }
  // The fallback -1 lies outside the slider's 10 to 120, so it can only mean that no value was
  // saved.
  float SavedSen() const { return SavedPrefs(path).GetFloat("Sen", -1); }
  std::string path;
  std::unique_ptr<World> world;
  Slider* slider;
  GameController* controller;
};

TEST(GameController, AChangedSensitivityIsSavedWhenThePauseScreenIsLeftOrTheHouseGoes) {
  struct Case {
    const char* what;
    std::function<void(SavingHouse&)> leave;
  };
  const Case cases[] = {
      {"Resume", [](SavingHouse& h) { h.controller->Resume(); }},
      {"MainMenu", [](SavingHouse& h) { h.controller->MainMenu(); }},
      {"the house is unloaded (death, the ending)",
       [](SavingHouse& h) {
         h.world->Destroy(&h.controller->gameObject());
         h.Frame();
       }},
      {"the application quits", [](SavingHouse& h) { h.world.reset(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = TempPrefsPath("sen-leave");
    // A file left by an interrupted run would be loaded by the constructor and break the -1 check
    // below.
    std::filesystem::remove(path);
    SavingHouse h(path);
    h.controller->Stop();
    h.slider->SetValue(40);
    for (int i = 0; i < 10; ++i) h.Frame();
    EXPECT_EQ(h.SavedSen(), -1) << "never saved per frame";
    // The quit case destroys the world here, leaving slider and controller dangling; SavedSen
    // still works because it needs only the path.
    c.leave(h);
    EXPECT_FLOAT_EQ(h.SavedSen(), 40);
    std::filesystem::remove(path);
  }
}

TEST(GameController, AnUnchangedSensitivityWritesNoFile) {
  const std::string path = TempPrefsPath("sen-same");
  {
    PreferenceStore s(path);
    s.SetFloat("Sen", 30);
    ASSERT_TRUE(s.Save());
  }
  SavingHouse h(path);
  // This has to follow the constructor, which loads the stored 30 from the file.
  std::filesystem::remove(path);  // any save would bring it back
  h.controller->Stop();
  h.Frame();
  h.controller->Resume();
  h.world.reset();
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace ash::test
