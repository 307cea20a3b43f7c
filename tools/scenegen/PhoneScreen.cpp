// What a phone player needs beyond the controls: a first-run hint that says what to
// do, the sign that the player is hidden, and, over everything, the screen that asks
// for the phone to be turned on its side while it is held upright.
#include "ScenePart.h"
#include "Widgets.h"

namespace scenegen {
namespace {

Json Colour(float r, float g, float b, float a) { return Json::array({r, g, b, a}); }

// Last on the canvas, so that it is drawn over everything and takes every touch. An
// upright phone's canvas is only about 600 reference pixels wide: short lines.
void TurnScreen(Node& canvas, const std::string& pauseButton, const std::string& stopMenu) {
  Node& turn = canvas.Child("TurnScreen").Active(false);
  Rect(turn, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  turn.Add("Image", {{"color", Colour(0.01f, 0.01f, 0.015f, 1)}});
  Label(turn.Child("Line1"), "Turn your phone", 60, {0, 60}, {580, 80});
  Label(turn.Child("Line2"), "on its side", 60, {0, -20}, {580, 80});
  Label(turn.Child("Line3"), "The house is played sideways.", 34, {0, -120}, {580, 50});
  canvas.Add("OrientationGuard", {{"TurnScreen", turn.Path()},
                                  {"PauseButton", pauseButton.empty() ? Json(nullptr) : Json(pauseButton)},
                                  {"StopMenu", stopMenu.empty() ? Json(nullptr) : Json(stopMenu)}});
}

}  // namespace
}  // namespace scenegen

void scenegen::BuildScene1PhoneScreen(SceneContext& ctx) {
  Node& canvas = *ctx.graph.Find("/Canvas");

  // Above the joystick and left of the touchpad, where no look or walk begins; a tap
  // on it closes it.
  Node& hint = canvas.Child("FirstRunHint");
  Node& panel = hint.Child("Panel");
  Rect(panel, {0, 1}, {0, 1}, {40, -215}, {820, 340}, {0, 1});
  panel.Add("Image", {{"sprite", "assets/ui/button.png"}, {"color", Colour(0.03f, 0.02f, 0.02f, 0.8f)}});
  panel.Add("Button", {{"onClick", Json::array({Bind(hint.Ref("FirstRunHint"), "Dismiss")})}});
  const char* lines[] = {"Find the seven coffin keys and get out.", "Left thumb walks, the right side looks.",
                         "Use opens, Take picks up, Drop throws.", "Hide when they come for you."};
  for (int i = 0; i < 4; ++i) {
    Node& line = panel.Child("Line" + std::to_string(i + 1));
    Rect(line, {0, 1}, {1, 1}, {0, -50.0f - 62 * i}, {-40, 60});
    line.Add("Text", {{"text", lines[i]},
                      {"fontSize", i == 0 ? 42 : 38},
                      {"alignment", 4},
                      {"color", i == 0 ? Colour(1, 0.85f, 0.6f, 1) : Colour(0.92f, 0.9f, 0.86f, 1)}});
  }
  Node& close = panel.Child("Close");
  Rect(close, {0, 0}, {1, 0}, {0, 36}, {-40, 44});
  close.Add("Text", {{"text", "Tap to close"},
                     {"fontSize", 34},
                     {"alignment", 4},
                     {"color", Colour(0.7f, 0.68f, 0.64f, 1)}});
  hint.Add("FirstRunHint", {{"Hint", panel.Path()}, {"seconds", 14.0f}});

  // Below the key counter, while the player is inside a hiding spot.
  Node& hidden = canvas.Child("HiddenSign").Active(false);
  Rect(hidden, {0.5f, 1}, {0.5f, 1}, {0, -165}, {520, 76});
  hidden.Add("Image", {{"sprite", "assets/ui/button.png"},
                       {"color", Colour(0.02f, 0.03f, 0.05f, 0.7f)},
                       {"raycastTarget", false}});
  Node& text = hidden.Child("Text");
  Rect(text, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  text.Add("Text", {{"text", "You are hidden"},
                    {"fontSize", 42},
                    {"alignment", 4},
                    {"color", Colour(0.7f, 0.8f, 0.95f, 1)}});

  // Under every panel (the map, the code panel, the pause screen), which take the
  // touches while they are up.
  for (const char* name : {"FirstRunHint", "HiddenSign"}) PlaceBefore(canvas, name, "Hints");
  TurnScreen(canvas, "/Canvas/PauseButton#Button", "/Canvas/StopMenu");
}

void scenegen::BuildMenuPhoneScreen(SceneContext& ctx) {
  Node& canvas = *ctx.graph.Find("/Canvas");
  // The loading screen's bar and percentage, moved by the house's load.
  Node& loading = *canvas.FindChild("Loading");
  Node& bar = loading.Child("Bar");
  Rect(bar, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -110}, {900, 26});
  bar.Add("Image", {{"color", Colour(0.18f, 0.16f, 0.16f, 1)}});
  Node& fill = bar.Child("Fill");
  Rect(fill, {0, 0}, {0, 1}, {0, 0}, {0, 0}, {0, 0.5f});
  fill.Add("Image", {{"color", Colour(0.6f, 0.1f, 0.07f, 1)}});
  Node& percent = loading.Child("Percent");
  Label(percent, "", 40, {0, -190}, {900, 60});
  canvas.Add(
      "LoadingProgress",
      {{"Screen", loading.Path()}, {"Fill", fill.Ref("RectTransform")}, {"Percent", percent.Ref("Text")}});
  TurnScreen(canvas, {}, {});
}
