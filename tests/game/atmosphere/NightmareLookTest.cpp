// The every-frame look of the two modes: fog, sky and the tint of the UI images.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Image.h"
#include "game/atmosphere/NightmareController.h"

namespace ash::test {
namespace {

// Checks that the controller turns two stored switches, "Nightmare" and "Darker", into fog colour,
// skybox and image tint. LookWorld builds a world with one image and one controller. A test writes
// the keys, steps the world by one frame and compares the render settings and the image colour
// with the controller's own fields. Keys must be stored before the step, because the step is what
// applies them.
struct LookWorld {
  LookWorld() {
    image = world.CreateObject("Icon")->AddComponent<Image>();
    controller = world.CreateObject("Look")->AddComponent<NightmareController>();
    controller->UI = {image};
    controller->SkyBox = std::make_shared<Material>();
    controller->SkyBoxNM = std::make_shared<Material>();
    controller->FogColor = {0.1f, 0.2f, 0.3f, 1};
    controller->FogColorNM = {1, 0.3f, 0.25f, 0.8f};
  }
  World world;
  Image* image;
  NightmareController* controller;
};

TEST(NightmareController, FogSkyAndTintByTheTwoModes) {
  struct Case {
    const char* what;
    int nightmare, darker;  // -1: not stored
    Color fog;
    int sky;  // 0 none, 1 SkyBox, 2 SkyBoxNM
    bool tinted;
  };
  const Color red{1, 0, 0, 1}, black = Color::Black(), own{0.1f, 0.2f, 0.3f, 1};
  const Case cases[] = {
      {"nightmare only", 1, 0, red, 2, true},
      {"both", 1, 1, black, 0, true},
      {"darker only", 0, 1, black, 0, false},
      {"neither", 0, 0, own, 1, false},
      {"empty store: both on", -1, -1, black, 0, true},
      {"darker 2 counts as on here", 0, 2, black, 0, false},
      {"nightmare 2 counts as off", 2, 0, own, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LookWorld t;
    // A negative value leaves the key out of the store. That differs from storing 0: with both
    // keys absent the expected look is black fog, no sky and tinted images, the same as with both
    // at 1.
    if (c.nightmare >= 0) t.world.prefs().SetInt("Nightmare", c.nightmare);
    if (c.darker >= 0) t.world.prefs().SetInt("Darker", c.darker);
    t.world.Step(1.0f / 60);
    const RenderSettings& render = RenderSettings::Of(t.world);
    EXPECT_EQ(render.fogColor, c.fog);
    // The case's sky number indexes this table, so 2 picks SkyBoxNM and 0 expects no skybox.
    // Pointers are compared because both materials are default-made and could not be told apart by
    // content.
    const Material* skies[] = {nullptr, t.controller->SkyBox.get(), t.controller->SkyBoxNM.get()};
    EXPECT_EQ(render.skybox.get(), skies[c.sky]);
    // FogColorNM is expected on the images, not in the fog, which is plain red when nightmare is
    // on alone.
    EXPECT_EQ(t.image->color, c.tinted ? t.controller->FogColorNM : Color::White());
  }
}

TEST(NightmareController, FollowsTheStoreEveryFrame) {
  LookWorld t;
  t.world.prefs().SetInt("Nightmare", 1);
  t.world.prefs().SetInt("Darker", 0);
  t.world.Step(1.0f / 60);
  EXPECT_EQ(RenderSettings::Of(t.world).skybox, t.controller->SkyBoxNM);
  t.world.prefs().SetInt("Nightmare", 0);
  t.world.Step(1.0f / 60);
  EXPECT_EQ(RenderSettings::Of(t.world).skybox, t.controller->SkyBox);
  // White here shows that leaving nightmare mode undoes the tint of the frame before.
  EXPECT_EQ(t.image->color, Color::White());
}

}  // namespace
}  // namespace ash::test
