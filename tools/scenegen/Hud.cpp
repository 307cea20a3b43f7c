// Screen controls for a phone held sideways: the look touchpad over the right part,
// the joystick at the bottom left, the pause button and the pause screen.
#include "Builders.h"
#include "ScenePart.h"
#include "Widgets.h"

void scenegen::BuildScene1Hud(SceneContext& ctx) {
  using namespace scenegen;
  Node& canvas = ctx.graph.Root("Canvas");
  canvas.Add("Canvas", {{"referenceResolution", Json::array({1920, 1080})}, {"matchWidthOrHeight", 1.0f}});

  // Drawn first, so every other control lies on top of it.
  Node& touchpad = canvas.Child("Touchpad");
  Rect(touchpad, {0.45f, 0}, {1, 1}, {0, 0}, {0, 0});
  touchpad.Add("Image", {{"color", Json::array({1, 1, 1, 0})}});
  touchpad.Add("TouchpadScript", {{"touchpadBase", touchpad.Ref("RectTransform")},
                                  {"playerCamera", "/Player/CameraHolder/Camera#Camera"},
                                  {"fpsController", "/Player#FirstPersonController"}});

  Node& joystick = canvas.Child("Joystick");
  Rect(joystick, {0, 0}, {0, 0}, {280, 280}, {380, 380});
  joystick.Add("JoystickScript", {{"joyStickDirection", 2}});
  Node& base = joystick.Child("Base");
  Rect(base, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {340, 340});
  base.Add("Image", {{"sprite", "assets/ui/ring.png"}, {"color", Json::array({0.85f, 0.85f, 0.9f, 0.45f})}});
  Node& knob = base.Child("Knob");
  Rect(knob, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {150, 150});
  knob.Add("Image", {{"sprite", "assets/ui/disc.png"}, {"color", Json::array({0.9f, 0.9f, 0.95f, 0.6f})}});

  Node& pause = canvas.Child("PauseButton");
  Rect(pause, {1, 1}, {1, 1}, {-115, -115}, {kTouchTarget, kTouchTarget});
  pause.Add("Image", {{"sprite", "assets/ui/pause.png"}, {"color", Json::array({1, 1, 1, 0.7f})}});
  pause.Add("Button", {{"onClick", Json::array({Bind("/GameController#GameController", "Stop"),
                                                Bind("/Canvas/StopMenu", "SetActive", true)})}});

  Node& menu = canvas.Child("StopMenu").Active(false);
  Rect(menu, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  menu.Add("Image", {{"color", Json::array({0.02f, 0.02f, 0.03f, 0.82f})}});
  // Two columns, every control a finger wide: leaving in the middle, settings on the
  // right; "Main menu" is kept off the place of the menu's "Quit", so that a second tap
  // on it does not end the game.
  Label(menu.Child("Title"), "Paused", 72, {0, 380}, {800, 110});
  TextButton(
      menu.Child("Resume"), "Resume", {-120, 130},
      {Bind("/GameController#GameController", "Resume"), Bind("/Canvas/StopMenu", "SetActive", false)});
  TextButton(menu.Child("MainMenu"), "Main menu", {-120, -70},
             {Bind("/GameController#GameController", "MainMenu")});
  Label(menu.Child("SensitivityLabel"), "Look sensitivity", 40, {480, 250}, {640, 60});
  SliderWidget(menu.Child("SensitivitySlider"), {480, 150}, {640, kTouchTarget}, 10, 120, 65);
}

void scenegen::BuildScene1GameControllerObject(SceneContext& ctx) {
  using namespace scenegen;
  Node& controller = ctx.graph.Root("GameController");
  controller.Add("GameController", {{"SensivitySlider", "/Canvas/StopMenu/SensitivitySlider#Slider"}});
}
