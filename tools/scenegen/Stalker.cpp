// The stalker's share of Scene1: her figure and collider on a layer of her own, at a
// home sealed under the yard that no view reaches; the gaze on the camera with its
// sounds; the camera shake player; a crawl trigger at the attic's door with its
// crawling figure; then health on the controller object with the blood overlay and the
// game-over text.
#include <algorithm>
#include <cmath>
#include <string>

#include "Builders.h"
#include "Figures.h"
#include "ScenePart.h"
#include "Widgets.h"

namespace scenegen {
namespace {

constexpr const char* kStalkerLayer = "Stalker";
constexpr int kStalkerLayerIndex = 10;
// The player's transform rests this high above the floor; her pivot stands as high.
constexpr float kPivotHeight = 0.92f;
constexpr V3 kHome{0, -20, 0};

const Colours kLook{
    {0.74f, 0.73f, 0.7f}, {0.84f, 0.84f, 0.82f}, {0.02f, 0.02f, 0.025f}, {0.74f, 0.73f, 0.7f}};

// Tall and thin, in a long pale dress, long black hair down her sides and back, her
// head a little to one side; her feet kPivotHeight below the pivot. She sways.
void StandingFigure(Node& root) {
  Node& figure = root.Child("Figure").At({0, -kPivotHeight, 0});
  WomanFigure(figure, "ilvane", kLook);
  Joint(figure, "Head").Rot({10, 0, 13});
  figure.Add("Animation", {{"clips", Json::array({"assets/clips/IlvaneSway.json"})},
                           {"defaultClip", "sway"},
                           {"playAutomatically", true}});
}

// The same woman on all fours, her dress dragging behind, her face up; the crawl clip
// swings her arms, which hang from the root.
void CrawlingFigure(Node& root) {
  WomanFigure(root, "ilvane", kLook);
  const auto turn = [](V3 e, V3 v) {
    const float r = 3.14159265f / 180, cx = std::cos(e[0] * r), sx = std::sin(e[0] * r);
    return V3{v[0], v[1] * cx - v[2] * sx, v[1] * sx + v[2] * cx};
  };
  Node& hips = Joint(root, "Hips");
  Node& spine = Joint(root, "Hips/Spine");
  const float restSpineY = hips.position[1] + spine.position[1];
  const V3 hipsAt{0, 0.47f, -0.3f};
  const float hipsPitch = 58, spinePitch = 27;
  hips.At(hipsAt).Rot({hipsPitch, 0, 0});
  spine.Rot({spinePitch, 0, 0});
  for (const char* leg : {"LegL", "LegR"}) {
    Node& l = Joint(hips, leg);
    l.Rot({-hipsPitch, 0, 0});
    Joint(l, std::string("Shin") + leg[3]).Rot({90, 0, 0});
    Joint(l, std::string("Shin") + leg[3] + "/Foot" + leg[3]).Rot({-60, 0, 0});
  }
  // The head and the arms hang from the root: put them where the neck and the
  // shoulders come to lie.
  auto add = [](V3 a, V3 b) { return V3{a[0] + b[0], a[1] + b[1], a[2] + b[2]}; };
  const V3 spineAt = add(hipsAt, turn({hipsPitch, 0, 0}, spine.position));
  Node& head = Joint(root, "Head");
  const V3 neck{0, head.position[1] - restSpineY, head.position[2]};
  head.At(add(spineAt, turn({hipsPitch + spinePitch, 0, 0}, neck))).Rot({-25, 0, 18});
  for (const char* arm : {"ArmL", "ArmR"}) {
    Node& a = Joint(root, arm);
    const V3 shoulder{a.position[0], a.position[1] - restSpineY, a.position[2]};
    a.At(add(spineAt, turn({hipsPitch + spinePitch, 0, 0}, shoulder)));
  }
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
  ilvane.Add("BoxCollider", {{"size", Json::array({0.5f, 1.94f, 0.4f})},
                             {"center", Json::array({0.0f, 0.97f - kPivotHeight, 0.0f})}});

  // The camera shake: a player of its own on the player, turning the camera holder,
  // which nothing else turns.
  Node& player = *ctx.graph.Find("/Player");
  player.Add("Animation",
             {{"clips", Json::array({"assets/clips/CameraHit.json"})}, {"playAutomatically", false}});

  ilvane.Add("IlvaneAI", {{"player", "/Player"},
                          {"Cam", "/Canvas/Touchpad#TouchpadScript"},
                          {"cameraTransform", kCameraPath},
                          {"collisionMask", Json::array({"Default", kStalkerLayer})},
                          {"lookSpeed", 2.0f},
                          {"HealthCs", "/GameController#Health"},
                          {"fieldOfView", 60.0f},
                          {"maxDistance", 50.0f},
                          {"CameraShakeAnim", player.Ref("Animation")}});

  // The gaze and its sounds, on the camera.
  Node& camera = *ctx.graph.Find(kCameraPath);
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
                           {"Hand", "/Hand#FollowTransform"},
                           {"SoundSee", see.Path()},
                           {"SoundLooking", looking.Path()},
                           {"GameController", "/GameController#Health"},
                           {"layerMask", Json::array({"Default"})},
                           {"PlayerMask", Json::array({"Player"})},
                           {"ObstacleMask", Json::array({"Default", "Floor"})},
                           {"myTransform", camera.Path()},
                           {"target", ilvane.Path()}});

  // Stepping into the attic, the player sees her crawl across it, once.
  const Place& from = ctx.plan->At("CrawlStart");
  const Place& trigger = ctx.plan->At("CrawlTrigger");
  Node& crawler =
      ctx.graph.Root("IlvaneCrawler").At({from.x, from.y, from.z}).Rot({0, from.yaw, 0}).Active(false);
  CrawlingFigure(crawler);
  crawler.Add("Animation", {{"clips", Json::array({"assets/clips/IlvaneCrawl.json"})},
                            {"defaultClip", "crawl"},
                            {"playAutomatically", true}});
  Node& crawl =
      ctx.graph.Root("IlvaneCrawlTrigger").Layer("Ignore Raycast").At({trigger.x, trigger.y, trigger.z});
  crawl.Add("BoxCollider", {{"isTrigger", true}, {"size", Json::array({1.9f, 2.0f, 0.5f})}});
  crawl.Add("IlvaneCrawlTrigger", {{"crawlMan", crawler.Path()}, {"isDoor", false}, {"Door", nullptr}});
}

void scenegen::BuildScene1Health(SceneContext& ctx) {
  Node& canvas = *ctx.graph.Find("/Canvas");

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
                            {"UI", Json::array()},  // filled last (LateLists.cpp)
                            {"GameOverText", over.Path()},
                            {"Player", "/Player"}});
}
