// The hunters' share of Scene1: the mother and the old woman as figures of our own,
// each with a navigation agent, an eye, indicators and sounds; each one's waypoints in
// every room; the old woman's noise marker.

#include "Builders.h"
#include "Figures.h"
#include "ScenePart.h"
#include "Widgets.h"

namespace scenegen {
namespace {

// Hunters keep off the eyes' obstacle layer ("Default"), so an eye never sees its own
// body; hiding-spot volumes are triggers, which rays pass anyway.
constexpr const char* kEnemyLayer = "Enemy";
constexpr int kEnemyLayerIndex = 9;

// Pinpoints deep in her sockets: dull while she walks, red while she hunts.
void Eyes(Node& parent, const std::string& kind, std::array<float, 4> color) {
  const V3 e = EyeOffset(kind);
  for (int side : {-1, 1}) {
    Node& eye = parent.Child(side < 0 ? "EyeL" : "EyeR").At({side < 0 ? e[0] : -e[0], e[1], e[2] - 0.006f});
    eye.scale = {0.011f, 0.008f, 0.006f};
    MakeMesh(eye, "sphere", UnlitMaterial(color));
  }
}

Json LoopingSound(const std::string& clip, float volume) {
  return {{"clip", clip},    {"playOnAwake", true}, {"loop", true},        {"volume", volume},
          {"spatial", true}, {"minDistance", 1.5f}, {"maxDistance", 18.0f}};
}

// Settings both hunters share; each adds its own fields after these.
Json HunterFields(const Node& root, const Json& waypoints) {
  return {{"opacity2", 0.0f},
          {"hizYolunda", 2.0f},
          {"yaklasmaMesafesi", 6.0f},
          {"yenidenYolSecmeBeklemeMin", 2.0f},
          {"yenidenYolSecmeBeklemeMax", 5.0f},
          {"hedefNoktalari", waypoints},
          {"oyuncu", "/Player"},
          {"MomRay", root.Path() + "/MomRay"},
          {"MomBlood", "/Canvas/MomBlood#Image"},
          {"GameController", "/GameController"},
          {"cameraTransform", kCameraPath},
          {"headTransform", root.Path() + "/Head"},
          {"MomAnimation", root.Ref("Animation")}};
}

Json EyeFields(const Node& root, const std::string& hunterType, const std::string& roar) {
  return {{"Ilvane", root.Ref(hunterType)},
          {"ControlTime", 0.5f},
          {"ControlSeeTime", 7.0f},
          {"MomRoar", roar.empty() ? Json(nullptr) : Json(roar)},
          {"GameController", "/GameController#Health"},
          {"layerMask", Json::array({"Default"})},
          {"PlayerMask", Json::array({"Player"})},
          {"ObstacleMask", Json::array({"Default", "Floor"})},
          {"myTransform", root.Path() + "/Eye"},
          {"target", kCameraPath}};
}

void Agent(Node& root, float speed) {
  root.Add("NavMeshAgent", {{"speed", speed},
                            {"angularSpeed", 360.0f},
                            {"acceleration", 10.0f},
                            {"stoppingDistance", 0.6f},
                            {"radius", 0.35f},
                            {"height", 1.7f}});
}

void Clips(Node& root, bool withAttack) {
  const std::string who = withAttack ? "Mom" : "Vorna";
  Json clips = Json::array({"assets/clips/" + who + "Walk.json", "assets/clips/" + who + "Idle.json"});
  if (withAttack) clips.push_back("assets/clips/MomAttack.json");
  root.Add("Animation", {{"clips", clips}, {"defaultClip", "idle"}, {"playAutomatically", true}});
}

}  // namespace
}  // namespace scenegen

void scenegen::BuildScene1Hunters(SceneContext& ctx) {
  using namespace scenegen;
  ctx.graph.SetLayer(kEnemyLayer, kEnemyLayerIndex);
  const FloorPlan& plan = *ctx.plan;

  // Each hunter's waypoints, in every room of every level, clear of the furniture.
  Node& waypoints = ctx.graph.Root("Waypoints");
  auto list = [&](Node& group, const std::vector<Place>& spots) {
    Json paths = Json::array();
    for (const Place& s : spots) paths.push_back(group.Child(s.name).At({s.x, s.y, s.z}).Path());
    return paths;
  };
  const Json momWaypoints = list(waypoints.Child("Mom"), plan.momWaypoints);
  const Json vornaWaypoints = list(waypoints.Child("Vorna"), plan.vornaWaypoints);
  const Place& momStart = plan.At("MomStart");
  const Place& vornaPlace = plan.At("VornaStart");

  // The mother, starting in the kitchen, a floor below the player.
  Node& mom = ctx.graph.Root("Mom")
                  .Layer(kEnemyLayer)
                  .At({momStart.x, momStart.y, momStart.z})
                  .Rot({0, momStart.yaw, 0});
  WomanFigure(mom, "mom",
              {{0.2f, 0.19f, 0.22f}, {0.7f, 0.68f, 0.64f}, {0.05f, 0.04f, 0.035f}, {0.2f, 0.19f, 0.22f}});
  Agent(mom, 2.0f);
  Clips(mom, true);
  Node& momHunting = mom.FindChild("Head")->Child("MomHunting").Active(false);
  Eyes(momHunting, "mom", {1.0f, 0.1f, 0.05f, 1});
  momHunting.Add("AudioSource", LoopingSound("assets/sounds/hunter_growl.wav", 0.7f));
  Node& momWalk = mom.FindChild("Head")->Child("MomWalk");
  Eyes(momWalk, "mom", {0.45f, 0.43f, 0.38f, 1});
  momWalk.Add("AudioSource", LoopingSound("assets/sounds/hunter_breath.wav", 0.45f));
  mom.Child("MomRay").At({0, 1.2f, 0.25f});
  mom.Child("Eye").At({0, 1.62f, 0.12f});
  Node& roar = mom.Child("Roar").At({0, 1.6f, 0});
  roar.Add("AudioSource", {{"clip", "assets/sounds/hunter_roar.wav"},
                           {"playOnAwake", false},
                           {"volume", 1.0f},
                           {"spatial", true},
                           {"minDistance", 2.0f},
                           {"maxDistance", 30.0f}});
  Json momFields = HunterFields(mom, momWaypoints);
  momFields["MomHunting"] = momHunting.Path();
  momFields["MomWalk"] = momWalk.Path();
  mom.Add("EnemyAIMom", momFields);
  mom.FindChild("Eye")->Add("EnemyEye", EyeFields(mom, "EnemyAIMom", roar.Ref("AudioSource")));

  // The old woman, a little shorter and bent, starts a floor below the player, out of
  // sight and far beyond her 4.5 m reach.
  const V3 vornaStart{vornaPlace.x, vornaPlace.y, vornaPlace.z};
  Node& vorna = ctx.graph.Root("Vorna").Layer(kEnemyLayer).At(vornaStart).Rot({0, vornaPlace.yaw, 0});
  WomanFigure(vorna, "vorna",
              {{0.14f, 0.12f, 0.11f}, {0.62f, 0.6f, 0.5f}, {0.86f, 0.86f, 0.84f}, {0.28f, 0.29f, 0.25f}});
  Agent(vorna, 1.8f);
  Clips(vorna, false);
  Node& arrow = vorna.Child("Arrow").At({0, 1.35f, 0.35f}).Active(false);
  // What gives her away is her muttering, and a sick glow about her face in the dark.
  arrow.Add("AudioSource", LoopingSound("assets/sounds/vorna_whisper.wav", 0.6f));
  MakePointLight(arrow, {0.75f, 0.8f, 0.55f}, 0.5f, 2.2f);
  Eyes(*vorna.FindChild("Head"), "vorna", {0.7f, 0.68f, 0.5f, 1});
  vorna.FindChild("Head")->Add("LookAtConstraint", {{"target", kCameraPath}, {"weight", 1.0f}});
  vorna.FindChild("Head")->Find("LookAtConstraint")->enabled = false;
  vorna.FindChild("Head")->Find("LookAtConstraint")->enabledSet = true;
  vorna.Child("MomRay").At({0, 1.1f, 0.25f});
  vorna.Child("Eye").At({0, 1.5f, 0.12f});
  Node& noise = ctx.graph.Root("VornaNoise").At(vornaStart);
  Json vornaFields = HunterFields(vorna, vornaWaypoints);
  vornaFields["isPlayerVisible"] = false;
  vornaFields["Arrow"] = arrow.Path();
  vornaFields["Look"] = vorna.FindChild("Head")->Ref("LookAtConstraint");
  vornaFields["Object1"] = noise.Path();
  vorna.Add("EnemyAIVorna", vornaFields);
  vorna.FindChild("Eye")->Add("EnemyEyeVorna", EyeFields(vorna, "EnemyAIVorna", ""));

  // The mother's blood overlay: a full-screen image that catches no touches.
  if (Node* canvas = ctx.graph.Find("/Canvas")) {
    Node& blood = canvas->Child("MomBlood");
    Rect(blood, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    blood.Add("Image", {{"color", Json::array({0.55f, 0.0f, 0.0f, 0.0f})}, {"raycastTarget", false}});
  }
}
