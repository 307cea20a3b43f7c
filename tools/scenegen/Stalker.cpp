// The stalker's share of Scene1: her figure and collider on a layer of her own, at a
// home sealed under the yard that no view reaches; the gaze on the camera with its
// sounds; the camera shake player; a crawl trigger at the back hall's steps with its
// crawling figure; then health on the controller object with the blood overlay, the
// game-over text and the list of on-screen controls it hides.
#include <algorithm>
#include <string>

#include "Builders.h"
#include "ScenePart.h"
#include "Widgets.h"

namespace scenegen {
namespace {

constexpr const char* kStalkerLayer = "Stalker";
constexpr int kStalkerLayerIndex = 10;
constexpr const char* kCamera = "/Player/CameraHolder/Camera";
// The player's transform rests this high above the floor; her pivot stands as high.
constexpr float kPivotHeight = 0.92f;
constexpr V3 kHome{0, -20, 0};

const std::array<float, 3> kSkin{0.86f, 0.86f, 0.84f}, kDress{0.78f, 0.77f, 0.74f},
    kHair{0.03f, 0.03f, 0.035f};

void Part(Node& parent, const std::string& name, const std::string& mesh, V3 at, V3 size,
          std::array<float, 3> color) {
  Node& n = parent.Child(name).At(at);
  n.scale = size;
  MakeMesh(n, mesh, Material(color));
}

// Tall and thin, in a long pale dress, arms hanging, long black hair down her sides
// and back; her feet kPivotHeight below the pivot.
void StandingFigure(Node& root) {
  Node& body = root.Child("Body").At({0, -kPivotHeight, 0});
  Part(body, "Dress", "cylinder", {0, 0.52f, 0}, {0.42f, 0.52f, 0.3f}, kDress);
  Part(body, "Torso", "box", {0, 1.28f, 0}, {0.32f, 0.6f, 0.2f}, kDress);
  for (int side : {-1, 1}) {
    Node& arm = body.Child(side < 0 ? "ArmL" : "ArmR").At({0.2f * side, 1.55f, 0}).Rot({-8, 0, 5.0f * side});
    Part(arm, "Mesh", "capsule", {0, -0.34f, 0}, {0.07f, 0.36f, 0.07f}, kSkin);
  }
  Part(body, "Neck", "cylinder", {0, 1.63f, 0}, {0.08f, 0.06f, 0.08f}, kSkin);
  Node& head = body.Child("Head").At({0, 1.8f, 0});
  Part(head, "Face", "sphere", {0, 0, 0}, {0.19f, 0.25f, 0.2f}, kSkin);
  Part(head, "Hair", "sphere", {0, 0.03f, -0.03f}, {0.22f, 0.27f, 0.22f}, kHair);
  Part(head, "HairBack", "box", {0, -0.3f, -0.08f}, {0.24f, 0.62f, 0.06f}, kHair);
  for (int side : {-1, 1}) {
    Part(head, side < 0 ? "LockL" : "LockR", "box", {0.1f * side, -0.28f, 0.02f}, {0.05f, 0.62f, 0.16f},
         kHair);
    Node& eye = head.Child(side < 0 ? "EyeL" : "EyeR").At({0.042f * side, 0.015f, 0.092f});
    eye.scale = {0.045f, 0.03f, 0.02f};
    MakeMesh(eye, "sphere", UnlitMaterial({0.0f, 0.0f, 0.0f, 1}));
    Node& glint = eye.Child("Glint").At({0, 0, 0.45f});
    glint.scale = {0.3f, 0.4f, 0.3f};
    MakeMesh(glint, "sphere", UnlitMaterial({0.9f, 0.9f, 0.85f, 1}));
  }
  Part(head, "Mouth", "box", {0, -0.075f, 0.09f}, {0.05f, 0.012f, 0.01f}, {0.15f, 0.02f, 0.02f});
}

// The same woman on all fours, face down, body along +z.
void CrawlingFigure(Node& root) {
  Part(root, "Torso", "box", {0, 0.32f, 0}, {0.34f, 0.22f, 0.62f}, kDress);
  Part(root, "Skirt", "box", {0, 0.26f, -0.5f}, {0.38f, 0.2f, 0.5f}, kDress);
  Node& head = root.Child("Head").At({0, 0.34f, 0.46f});
  Part(head, "Face", "sphere", {0, 0, 0}, {0.2f, 0.22f, 0.24f}, kSkin);
  Part(head, "Hair", "box", {0, -0.08f, 0.12f}, {0.26f, 0.3f, 0.24f}, kHair);
  for (int side : {-1, 1}) {
    Node& arm = root.Child(side < 0 ? "ArmL" : "ArmR").At({0.2f * side, 0.4f, 0.28f});
    Part(arm, "Mesh", "capsule", {0, -0.36f, 0}, {0.08f, 0.38f, 0.08f}, kSkin);
    Part(root, side < 0 ? "LegL" : "LegR", "capsule", {0.12f * side, 0.12f, -0.75f}, {0.09f, 0.4f, 0.09f},
         kSkin);
  }
  for (auto& c : root.children)
    if (c->name == "LegL" || c->name == "LegR") c->Rot({90, 0, 0});
}

Json Sound(const std::string& clip, bool playOnAwake, float volume) {
  return {{"clip", clip}, {"playOnAwake", playOnAwake}, {"loop", false}, {"volume", volume}};
}

}  // namespace
}  // namespace scenegen

void scenegen::BuildScene1Stalker(SceneContext& ctx) {
  ctx.graph.SetLayer(kStalkerLayer, kStalkerLayerIndex);

  // Home: a sealed box under the yard. Every view of her there crosses its walls.
  Node& vault = ctx.graph.Root("IlvaneHome").At(kHome);
  const float half = 1.5f, t = 0.1f;
  struct Wall {
    const char* name;
    V3 at, size;
  };
  const Wall walls[] = {
      {"Floor", {0, -half, 0}, {2 * half, t, 2 * half}}, {"Top", {0, half, 0}, {2 * half, t, 2 * half}},
      {"West", {-half, 0, 0}, {t, 2 * half, 2 * half}},  {"East", {half, 0, 0}, {t, 2 * half, 2 * half}},
      {"South", {0, 0, -half}, {2 * half, 2 * half, t}}, {"North", {0, 0, half}, {2 * half, 2 * half, t}}};
  for (const Wall& w : walls) MakeBox(vault.Child(w.name).At(w.at), w.size, Material({0.1f, 0.1f, 0.1f}));

  Node& ilvane = ctx.graph.Root("Ilvane").Layer(kStalkerLayer).At(kHome);
  StandingFigure(ilvane);
  ilvane.Add("BoxCollider", {{"size", Json::array({0.5f, 1.78f, 0.4f})},
                             {"center", Json::array({0.0f, 0.89f - kPivotHeight, 0.0f})}});

  // The camera shake: a player of its own on the player, turning the camera holder,
  // which nothing else turns.
  Node& player = *ctx.graph.Find("/Player");
  player.Add("Animation",
             {{"clips", Json::array({"assets/clips/CameraHit.json"})}, {"playAutomatically", false}});

  ilvane.Add("IlvaneAI", {{"player", "/Player"},
                          {"Cam", "/Canvas/Touchpad#TouchpadScript"},
                          {"cameraTransform", kCamera},
                          {"collisionMask", Json::array({"Default", kStalkerLayer})},
                          {"lookSpeed", 2.0f},
                          {"HealthCs", "/GameController#Health"},
                          {"fieldOfView", 60.0f},
                          {"maxDistance", 50.0f},
                          {"CameraShakeAnim", player.Ref("Animation")}});

  // The gaze and its sounds, on the camera.
  Node& camera = *ctx.graph.Find(kCamera);
  Node& see = camera.Child("SoundSee").Active(false);
  see.Add("AudioSource", Sound("assets/sounds/stalker_see.wav", true, 1.0f));
  Node& seeFar = camera.Child("SoundSee2").Active(false);
  seeFar.Add("AudioSource", Sound("assets/sounds/stalker_see_far.wav", true, 0.8f));
  Node& looking = camera.Child("SoundLooking");
  looking.Add("AudioSource", Sound("assets/sounds/stalker_looking.wav", false, 1.0f));
  looking.Add("Animation",
              {{"clips", Json::array({"assets/clips/FadeDown.json"})}, {"playAutomatically", false}});
  camera.Add("PlayerEye", {{"Ilvane", ilvane.Ref("IlvaneAI")},
                           {"viewAngle", 45.0f},
                           {"ControlTime", 0.05f},
                           {"SoundSee2", seeFar.Path()},
                           {"SoundSee", see.Path()},
                           {"SoundLooking", looking.Path()},
                           {"GameController", "/GameController#Health"},
                           {"layerMask", Json::array({"Default"})},
                           {"PlayerMask", Json::array({"Player"})},
                           {"ObstacleMask", Json::array({"Default", "Floor"})},
                           {"myTransform", camera.Path()},
                           {"target", ilvane.Path()}});

  // At the top of the corridor's steps she crawls across the back hall, once.
  Node& crawler = ctx.graph.Root("IlvaneCrawler").At({-6.2f, 0.45f, 14.6f}).Rot({0, 90, 0}).Active(false);
  CrawlingFigure(crawler);
  crawler.Add("Animation", {{"clips", Json::array({"assets/clips/IlvaneCrawl.json"})},
                            {"defaultClip", "crawl"},
                            {"playAutomatically", true}});
  Node& crawl = ctx.graph.Root("IlvaneCrawlTrigger").Layer("Ignore Raycast").At({0, 1.45f, 11.7f});
  crawl.Add("BoxCollider", {{"isTrigger", true}, {"size", Json::array({1.9f, 2.0f, 0.5f})}});
  crawl.Add("IlvaneCrawlTrigger", {{"crawlMan", crawler.Path()}, {"isDoor", false}, {"Door", nullptr}});
}

// After every part that adds on-screen controls, so that the list holds them all.
void scenegen::BuildScene1Health(SceneContext& ctx) {
  Node& canvas = *ctx.graph.Find("/Canvas");
  const Json ui = OnScreenControls(canvas);

  // Under every control, so the buttons stay readable as the screen reddens.
  Node& blood = canvas.Child("BloodScreen");
  Rect(blood, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  blood.Add("Image", {{"sprite", "assets/ui/blood.png"},
                      {"color", Json::array({0.62f, 0.0f, 0.0f, 0.0f})},
                      {"raycastTarget", false}});
  std::rotate(canvas.children.begin(), canvas.children.end() - 1, canvas.children.end());

  Node& over = canvas.Child("GameOver").Active(false);
  Rect(over, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  over.Add("Image", {{"color", Json::array({0.0f, 0.0f, 0.0f, 0.55f})}, {"raycastTarget", false}});
  Node& text = over.Child("Text");
  Label(text, "GAME OVER", 150, {0, 40}, {1600, 220});
  text.Find("Text")->fields["color"] = Json::array({0.75f, 0.04f, 0.03f, 1});
  Label(over.Child("Hint"), "She found you.", 54, {0, -110}, {1200, 90});

  Node& controller = *ctx.graph.Find("/GameController");
  controller.Add("Health", {{"BloodScreen", blood.Ref("Image")},
                            {"maxHealth", 100.0f},
                            {"gameController", controller.Ref("GameController")},
                            {"Ilvane", "/Ilvane#IlvaneAI"},
                            {"Mom", "/Mom#EnemyAIMom"},
                            {"Vorna", "/Vorna#EnemyAIVorna"},
                            {"UI", ui},
                            {"GameOverText", over.Path()},
                            {"Player", "/Player"}});
}
