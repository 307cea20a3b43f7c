// The main menu, for now: a title and a start button that loads Scene1.
#include "Builders.h"
#include "ScenePart.h"
#include "Widgets.h"

void scenegen::BuildMenuScreen(SceneContext& ctx) {
  using namespace scenegen;
  Node& camera = ctx.graph.Root("Main Camera").Tag("MainCamera").At({0, 1.6f, 0});
  camera.Add("Camera", {{"backgroundColor", Json::array({0.03f, 0.02f, 0.02f, 1})}});
  camera.Add("AudioListener");

  Node& canvas = ctx.graph.Root("Canvas");
  canvas.Add("Canvas", {{"referenceResolution", Json::array({1920, 1080})}, {"matchWidthOrHeight", 1.0f}});
  Label(canvas.Child("Title"), "ASHGROVE", 120, {0, 260}, {1400, 180});
  Node& loading = canvas.Child("Loading").Active(false);
  Rect(loading, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  loading.Add("Image", {{"color", Json::array({0, 0, 0, 1})}});
  Label(loading.Child("Text"), "Loading...", 64, {0, 0}, {800, 120});

  Node& start = canvas.Child("Start");
  start.Add("AudioSource", {{"clip", "assets/sounds/click.wav"}, {"playOnAwake", false}});
  start.Add("ClickButtons", {{"Loading", "/Canvas/Loading"}});
  TextButton(start, "Start", {0, 0}, {Bind("/Canvas/Start#ClickButtons", "Contunie")});
  Node& quit = canvas.Child("Quit");
  TextButton(quit, "Quit", {0, -160}, {Bind("/Canvas/Start#ClickButtons", "Quit")});
}
