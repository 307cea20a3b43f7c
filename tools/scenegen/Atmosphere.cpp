// Scene1's modes: the nightmare look (sky, fog, tint, swapped textures), nightmare
// episodes on a post-processing volume, darker mode with the flashlight, the music
// with its nightmare and chase variants, the old woman's presence, and the back key.
#include <functional>

#include "Builders.h"
#include "ScenePart.h"

namespace scenegen {
namespace {

constexpr const char* kNightmareWallpaper = "assets/textures/nightmare_wallpaper.png";
constexpr const char* kNightmarePlanks = "assets/textures/nightmare_planks.png";

Json Loop(const std::string& clip, bool playOnAwake = true) {
  return {{"clip", clip}, {"playOnAwake", playOnAwake}, {"loop", true}, {"volume", 1.0f}};
}

// Every node below whose first material uses this texture.
void ForEachTextured(Node& node, const std::string& texture, const std::function<void(Node&)>& f) {
  if (ComponentSpec* r = node.Find("MeshRenderer")) {
    const Json& materials = r->fields["materials"];
    if (!materials.empty() && materials[0].value("mainTexture", "") == texture) f(node);
  }
  for (auto& child : node.children) ForEachTextured(*child, texture, f);
}

}  // namespace
}  // namespace scenegen

void scenegen::BuildScene1Atmosphere(SceneContext& ctx) {
  using namespace scenegen;
  Node& atmosphere = ctx.graph.Root("Atmosphere");
  atmosphere.Add("NightmareController", {{"UI", Json::array({"/Canvas/PauseButton#Image"})},
                                         {"SkyBox", Sky({0.02f, 0.03f, 0.06f, 1}, {0.1f, 0.11f, 0.14f, 1})},
                                         {"SkyBoxNM", Sky({0.12f, 0.0f, 0.0f, 1}, {0.55f, 0.05f, 0.02f, 1})},
                                         {"FogColor", Json::array({0.03f, 0.03f, 0.04f, 1})},
                                         {"FogColorNM", Json::array({1.0f, 0.3f, 0.25f, 0.85f})}});

  // At rest the screen is untouched: no contrast or vignette, and a focus so deep that
  // nothing in the house blurs; episodes add to these.
  Node& volume = ctx.graph.Root("PostProcessing");
  volume.Add("PostProcessVolume",
             {{"profile",
               {{"colorGrading", {{"enabled", true}, {"contrast", 0.0f}}},
                {"vignette", {{"enabled", true}, {"intensity", 0.0f}, {"smoothness", 0.45f}}},
                {"depthOfField", {{"enabled", true}, {"focusDistance", 6.0f}, {"aperture", 16.0f}}}}}});
  atmosphere.Add("NightmareEffect", {{"postProcessVolume", volume.Ref("PostProcessVolume")}});

  // The flashlight hangs under the camera and lights where the player looks.
  Node& flashlight = ctx.graph.Find("/Player/CameraHolder/Camera")->Child("Flashlight").Layer("Player");
  flashlight.At({0.12f, -0.1f, 0.1f});
  flashlight.Add("Light", {{"type", "spot"},
                           {"color", Json::array({1.0f, 0.95f, 0.85f, 1})},
                           {"intensity", 2.6f},
                           {"range", 16.0f},
                           {"spotAngle", 55.0f}});
  atmosphere.Add("LoadDarker", {{"LightmapBlack", "gen:black"}, {"Flashlight", flashlight.Path()}});
  atmosphere.Add("LoadVorna", {{"Menu", false}, {"Enemy", "/Vorna"}});

  // The wallpaper swaps once, on creation; the boards follow the store every frame.
  ForEachTextured(*ctx.graph.Find("/House"), "gen:wallpaper", [](Node& n) {
    n.Add("ChangeTexturesNightmare",
          {{"normalTextureMain", "gen:wallpaper"}, {"nightmareTextureMain", kNightmareWallpaper}});
  });
  ForEachTextured(*ctx.graph.Find("/House"), "gen:planks", [](Node& n) {
    n.Add("ChangeNightmareTextures", {{"Normal", "gen:planks"}, {"Nightmare", kNightmarePlanks}});
  });
  // The old woman's dress and skin rot in nightmare mode.
  const char* shade = "assets/textures/figure_shade.png";
  const char* rot = "assets/textures/figure_rot.png";
  ctx.graph.Find("/Vorna/Body")
      ->Add("ChangeTexturesNightmare", {{"normalTextureMain", shade},
                                        {"normalTextureSecondary", shade},
                                        {"normalTextureTertiary", shade},
                                        {"nightmareTextureMain", rot},
                                        {"nightmareTextureSecondary", rot},
                                        {"nightmareTextureTertiary", rot}});

  // Background music (its clip follows the nightmare choice), and the chase music that
  // fades in while a hunter sees the player.
  Node& music = ctx.graph.Root("Music");
  Node& normalParent = music.Child("NormalMusicParent");
  Node& normal = normalParent.Child("NormalMusic");
  normal.Add("AudioSource", Loop("assets/sounds/music_house.wav"));
  normal.Add("ChangeMusicNightmare", {{"Normal", "assets/sounds/music_house.wav"},
                                      {"Nightmare", "assets/sounds/music_nightmare.wav"},
                                      {"Menu", true}});
  Node& hunting = music.Child("HuntingMusic").Active(false);
  hunting.Add("AudioSource", Loop("assets/sounds/music_chase.wav"));
  music.Add("FadeMusics", {{"huntingMusic", hunting.Path()},
                           {"normalMusic", normal.Path()},
                           {"normalMusicParent", normalParent.Path()},
                           {"Mom", "/Mom"},
                           {"Vorna", "/Vorna"}});

  // Escape and a phone's back button press the pause or the resume button.
  ctx.graph.Find("/Canvas")->Add("BackKeyPause", {{"PauseButton", "/Canvas/PauseButton#Button"},
                                                  {"ResumeButton", "/Canvas/StopMenu/Resume#Button"},
                                                  {"StopMenu", "/Canvas/StopMenu"}});
}
