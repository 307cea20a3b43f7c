// The main menu for a phone held sideways: title, start and quit on the left; the
// options in the middle (difficulty, graphics quality, nightmare mode, darker mode,
// the old woman, volume); on the right the old woman herself as a preview that
// follows the options; music; a loading screen over everything.
#include "Builders.h"
#include "ScenePart.h"
#include "Widgets.h"

namespace scenegen {
namespace {

constexpr const char* kClick = "/Canvas/Start#ClickButtons";

// The old woman standing in the menu's light; her dress and skin follow the nightmare
// toggle at once.
void Preview(SceneGraph& graph) {
  Node& vorna = graph.Root("VornaPreview").At({-0.35f, 0, 4.4f}).Rot({0, 185, 0});
  auto part = [&](Node& parent, const std::string& name, V3 at, V3 size, const char* mesh, bool skin) {
    Node& n = parent.Child(name).At(at);
    n.scale = size;
    const std::string texture = skin ? "assets/textures/vorna_skin.png" : "assets/textures/vorna_dress.png";
    MakeMesh(n, mesh,
             Material(skin ? std::array{0.8f, 0.76f, 0.72f} : std::array{0.5f, 0.46f, 0.42f}, texture));
    n.Add("ChangeTexturesNightmare",
          {{"normalTextureMain", texture},
           {"Menu", true},
           {"nightmareTextureMain", skin ? "assets/textures/vorna_skin_nightmare.png"
                                         : "assets/textures/vorna_dress_nightmare.png"}});
    return &n;
  };
  part(vorna, "Torso", {0, 1.05f, 0}, {0.42f, 0.62f, 0.26f}, "box", false);
  part(vorna, "Skirt", {0, 0.52f, 0}, {0.48f, 0.25f, 0.34f}, "cylinder", false);
  for (int side : {-1, 1}) {
    part(vorna, side < 0 ? "ArmL" : "ArmR", {0.27f * side, 1.0f, 0.08f}, {0.09f, 0.31f, 0.09f}, "capsule",
         true);
    part(vorna, side < 0 ? "LegL" : "LegR", {0.1f * side, 0.2f, 0}, {0.11f, 0.2f, 0.11f}, "capsule", true);
  }
  Node* face = part(vorna, "Face", {0, 1.5f, 0.04f}, {0.22f, 0.28f, 0.22f}, "sphere", true);
  Node& hair = vorna.Child("Hair").At({0, 1.55f, -0.02f});
  hair.scale = {0.25f, 0.3f, 0.24f};
  MakeMesh(hair, "sphere", Material({0.82f, 0.82f, 0.8f}));
  for (int side : {-1, 1}) {
    Node& eye = face->Child(side < 0 ? "EyeL" : "EyeR").At({0.2f * side, 0.1f, 0.45f});
    eye.scale = {0.15f, 0.12f, 0.1f};
    MakeMesh(eye, "sphere", UnlitMaterial({0.85f, 0.8f, 0.55f, 1}));
  }
  Node& floor = graph.Root("Floor").At({0, -0.05f, 4.6f});
  MakeBox(floor, {6, 0.1f, 6}, Material({0.55f, 0.4f, 0.32f}, "gen:planks", 3, 3), false);
  Node& lamp = graph.Root("Lamp").At({-1.0f, 2.6f, 3.4f});
  MakePointLight(lamp, {1.0f, 0.78f, 0.55f}, 2.2f, 6.0f);
}

// Pins a widget to the left (ax 0) or right (ax 1) edge at pos from it, so that the
// columns keep clear of each other on narrow (4:3) and wide (21:9) screens alike.
void PinTo(Node& node, float ax, V2 pos) {
  Json& rect = node.Find("RectTransform")->fields;
  rect["anchorMin"] = rect["anchorMax"] = Json::array({ax, 0.5f});
  rect["anchoredPosition"] = Json::array({pos[0], pos[1]});
}

}  // namespace
}  // namespace scenegen

void scenegen::BuildMenuScreen(SceneContext& ctx) {
  using namespace scenegen;
  Node& camera = ctx.graph.Root("Main Camera").Tag("MainCamera").At({0, 1.45f, 0}).Rot({4, 0, 0});
  camera.Add("Camera", {{"fieldOfView", 50.0f}, {"backgroundColor", Json::array({0.03f, 0.02f, 0.02f, 1})}});
  camera.Add("AudioListener");
  Preview(ctx.graph);

  Node& music = ctx.graph.Root("MenuMusic");
  music.Add(
      "AudioSource",
      {{"clip", "assets/sounds/music_menu.wav"}, {"playOnAwake", true}, {"loop", true}, {"volume", 0.8f}});
  music.Add("ChangeMusicNightmare", {{"Normal", "assets/sounds/music_menu.wav"},
                                     {"Nightmare", "assets/sounds/music_nightmare.wav"},
                                     {"Menu", true}});

  Node& canvas = ctx.graph.Root("Canvas");
  canvas.Add("Canvas", {{"referenceResolution", Json::array({1920, 1080})}, {"matchWidthOrHeight", 1.0f}});
  Label(canvas.Child("Title"), "ASHGROVE", 96, {0, 0}, {520, 140});
  PinTo(*canvas.FindChild("Title"), 0, {300, 400});

  Node& start = canvas.Child("Start");
  start.Add("AudioSource", {{"clip", "assets/sounds/click.wav"}, {"playOnAwake", false}});
  start.Add("ClickButtons", {{"Loading", "/Canvas/Loading"}});
  TextButton(start, "Start", {0, 0}, {Bind(kClick, "Contunie")});
  PinTo(start, 0, {300, 120});
  TextButton(canvas.Child("Quit"), "Quit", {0, 0}, {Bind(kClick, "Quit")});
  PinTo(*canvas.FindChild("Quit"), 0, {300, -40});

  Node& options = canvas.Child("Options");
  // Two columns so that every option is a finger high: the levels and the volume on
  // the left, the modes on the right.
  Rect(options, {1, 0.5f}, {1, 0.5f}, {-690, -10}, {1300, 980});
  options.Add("Image", {{"color", Json::array({0.02f, 0.02f, 0.03f, 0.7f})}});
  // The click answers a finger, not the options showing what is stored as the menu opens.
  const std::vector<Json> click = {Bind(kClick, "ClickSound")};

  const float left = -300, right = 340;
  Label(options.Child("DifficultyLabel"), "Difficulty", 44, {left, 400}, {640, 60});
  Node& difficulty = options.Child("Difficulty");
  Rect(difficulty, {0.5f, 0.5f}, {0.5f, 0.5f}, {left, 290}, {680, kTouchTarget});
  difficulty.Add("ToggleGroup", {{"allowSwitchOff", false}});
  for (int level = 1; level <= 4; ++level)
    ToggleWidget(difficulty.Child("Level" + std::to_string(level)), std::to_string(level),
                 {-255 + 170.0f * (level - 1), 0}, {kTouchTarget, kTouchTarget}, false, difficulty.Path(), {},
                 click);

  Label(options.Child("QualityLabel"), "Graphics", 44, {left, 160}, {640, 60});
  Node& quality = options.Child("Quality");
  Rect(quality, {0.5f, 0.5f}, {0.5f, 0.5f}, {left, 50}, {680, kTouchTarget});
  quality.Add("ToggleGroup", {{"allowSwitchOff", false}});
  // Named as the renderer names the levels 1 to 3 that the toggles store.
  const char* qualityNames[] = {"Medium", "High", "Ultra"};
  for (int level = 1; level <= 3; ++level)
    ToggleWidget(quality.Child("Level" + std::to_string(level)), qualityNames[level - 1],
                 {-230 + 230.0f * (level - 1), 0}, {220, kTouchTarget}, false, quality.Path(), {}, click);

  ToggleWidget(options.Child("Nightmare"), "Nightmare mode", {right, 340}, {580, kTouchTarget}, false, {}, {},
               click);
  ToggleWidget(options.Child("Darker"), "Darker mode", {right, 160}, {580, kTouchTarget}, false, {}, {},
               click);
  ToggleWidget(options.Child("Vorna"), "The old woman hunts", {right, -20}, {580, kTouchTarget}, false, {},
               {}, click);
  Label(options.Child("VolumeLabel"), "Volume", 40, {left, -80}, {640, 56});
  SliderWidget(options.Child("Volume"), {left, -180}, {600, kTouchTarget}, 0, 1, 1);
  options.FindChild("Volume")->Add("VolumeSlider", {{"slider", "/Canvas/Options/Volume#Slider"}});

  Node& loading = canvas.Child("Loading").Active(false);
  Rect(loading, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  loading.Add("Image", {{"color", Json::array({0, 0, 0, 1})}});
  Label(loading.Child("Text"), "Loading...", 64, {0, 0}, {800, 120});

  // The components that show and store the options.
  Node& controller = ctx.graph.Root("MenuController");
  const std::string levels = "/Canvas/Options/Difficulty/Level", grades = "/Canvas/Options/Quality/Level";
  controller.Add("DiffcultySetting", {{"toggleQuality1", levels + "1#Toggle"},
                                      {"toggleQuality2", levels + "2#Toggle"},
                                      {"toggleQuality3", levels + "3#Toggle"},
                                      {"toggleQuality4", levels + "4#Toggle"}});
  controller.Add("QualitySettingsManager", {{"toggleQuality1", grades + "1#Toggle"},
                                            {"toggleQuality2", grades + "2#Toggle"},
                                            {"toggleQuality3", grades + "3#Toggle"}});
  controller.Add("NightmareToggle", {{"nightmareToggle", "/Canvas/Options/Nightmare#Toggle"}});
  controller.Add("ExtraOptionsToggles", {{"Darker", "/Canvas/Options/Darker#Toggle"}});
  controller.Add("VornaToggle", {{"Darker", "/Canvas/Options/Vorna#Toggle"}});
  controller.Add("GraphicsSettings");
  controller.Add("LoadVorna", {{"Menu", true}, {"Enemy", "/VornaPreview"}});
  // The menu's light and fog preview the modes as the toggles change.
  controller.Add("NightmareController", {{"SkyBox", Sky({0.02f, 0.03f, 0.06f, 1}, {0.12f, 0.12f, 0.15f, 1})},
                                         {"SkyBoxNM", Sky({0.12f, 0.0f, 0.0f, 1}, {0.55f, 0.05f, 0.02f, 1})},
                                         {"FogColor", Json::array({0.06f, 0.06f, 0.08f, 1})},
                                         {"FogColorNM", Json::array({1.0f, 0.3f, 0.25f, 1})},
                                         {"Menu", true}});

  ctx.graph.Section("render") = {
      {"fog", true},
      {"fogColor", Json::array({0.06f, 0.06f, 0.08f, 1})},
      {"fogStartDistance", 3.0f},
      {"fogEndDistance", 14.0f},
      {"ambientLight", Json::array({0.18f, 0.16f, 0.16f, 1})},
  };
}
