// The hunters' share of Scene1: the mother and the old woman as figures of our own,
// each with a navigation agent, an eye, indicators and sounds; waypoints in every
// room; the old woman's noise marker; two hiding spots (a wardrobe and the space
// under a loft bed) whose walls are solid colliders on the eyes' obstacle layer.
#include <map>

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
constexpr const char* kCamera = "/Player/CameraHolder/Camera";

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

Json Waypoints(const std::vector<std::string>& paths) {
  Json list = Json::array();
  for (auto& p : paths) list.push_back(p);
  return list;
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
          {"cameraTransform", kCamera},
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
          {"target", kCamera}};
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

// A solid panel, part of a hiding spot's walls.
void Panel(Node& spot, const std::string& name, V3 center, V3 size, const std::string& material) {
  static const std::map<std::string, std::array<float, 3>> colors = {
      {"wood", {0.45f, 0.32f, 0.24f}}, {"curtain", {0.35f, 0.12f, 0.14f}}, {"linen", {0.8f, 0.78f, 0.72f}}};
  Node& n = spot.Child(name).Tag("House").At(center);
  MakeBox(n, size, Material(colors.at(material), material == "wood" ? "gen:planks" : "gen:checker"));
}

// The volume that tells the hunters the player hid: it follows both hunters.
void HidingVolume(Node& spot, V3 center, V3 size) {
  Node& v = spot.Child("HideVolume").Layer("Ignore Raycast").At(center);
  v.Add("BoxCollider", {{"isTrigger", true}, {"size", Json::array({size[0], size[1], size[2]})}});
  v.Add("HideTriggers", {{"VornaEye", "/Mom/Eye#EnemyEye"},
                         {"VornaEyeR", "/Vorna/Eye#EnemyEyeVorna"},
                         {"Vorna", "/Mom"},
                         {"VornaReal", "/Vorna"},
                         {"Player", "/Player"},
                         {"enemyAIMom", "/Mom#EnemyAIMom"},
                         {"enemyAIVorna", "/Vorna#EnemyAIVorna"}});
}

}  // namespace
}  // namespace scenegen

void scenegen::BuildScene1Hunters(SceneContext& ctx) {
  using namespace scenegen;
  ctx.graph.SetLayer(kEnemyLayer, kEnemyLayerIndex);
  const FloorPlan& plan = *ctx.plan;

  // Waypoints on open floor in every room, clear of the furniture.
  Node& waypoints = ctx.graph.Root("Waypoints");
  struct Spot {
    const char* name;
    float x, z;
  };
  const Spot spots[] = {{"Corridor1", 0, 2.0f},     {"Corridor2", 0, 7.5f},      {"Living1", -4.6f, 0.9f},
                        {"Living2", -2.6f, 4.3f},   {"Kitchen1", -5.3f, 7.2f},   {"Kitchen2", -2.4f, 7.6f},
                        {"Bedroom1", 2.8f, 4.6f},   {"Bedroom2", 3.4f, 3.6f},    {"Bathroom1", 3.5f, 8.4f},
                        {"Bathroom2", 3.0f, 10.2f}, {"BackHall1", -3.8f, 13.8f}, {"BackHall2", 3.6f, 13.0f},
                        {"BackHall3", 0, 14.8f}};
  std::vector<std::string> paths;
  for (const Spot& s : spots) {
    float floorY = 0;
    for (const Room& r : plan.rooms)
      if (r.area.Contains(s.x, s.z)) floorY = r.floorY;
    Node& wp = waypoints.Child(s.name).At({s.x, floorY, s.z});
    paths.push_back(wp.Path());
  }
  const Json waypointList = Waypoints(paths);

  // The mother, starting in the kitchen.
  Node& mom = ctx.graph.Root("Mom").Layer(kEnemyLayer).At({-4.5f, 0, 7.2f}).Rot({0, 90, 0});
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
  Json momFields = HunterFields(mom, waypointList);
  momFields["MomHunting"] = momHunting.Path();
  momFields["MomWalk"] = momWalk.Path();
  mom.Add("EnemyAIMom", momFields);
  mom.FindChild("Eye")->Add("EnemyEye", EyeFields(mom, "EnemyAIMom", roar.Ref("AudioSource")));

  // The old woman, a little shorter and bent, starts in the bathroom: out of sight and
  // well beyond her 4.5 m reach of the player's start, which her first step would cross
  // from the bedroom.
  const V3 vornaStart{3.5f, 0, 8.0f};
  Node& vorna = ctx.graph.Root("Vorna").Layer(kEnemyLayer).At(vornaStart).Rot({0, -90, 0});
  WomanFigure(vorna, "vorna",
              {{0.14f, 0.12f, 0.11f}, {0.62f, 0.6f, 0.5f}, {0.86f, 0.86f, 0.84f}, {0.28f, 0.29f, 0.25f}});
  Agent(vorna, 1.8f);
  Clips(vorna, false);
  Node& arrow = vorna.Child("Arrow").At({0, 1.35f, 0.35f}).Active(false);
  // What gives her away is her muttering, and a sick glow about her face in the dark.
  arrow.Add("AudioSource", LoopingSound("assets/sounds/vorna_whisper.wav", 0.6f));
  MakePointLight(arrow, {0.75f, 0.8f, 0.55f}, 0.5f, 2.2f);
  Eyes(*vorna.FindChild("Head"), "vorna", {0.7f, 0.68f, 0.5f, 1});
  vorna.FindChild("Head")->Add("LookAtConstraint", {{"target", kCamera}, {"weight", 1.0f}});
  vorna.FindChild("Head")->Find("LookAtConstraint")->enabled = false;
  vorna.FindChild("Head")->Find("LookAtConstraint")->enabledSet = true;
  vorna.Child("MomRay").At({0, 1.1f, 0.25f});
  vorna.Child("Eye").At({0, 1.5f, 0.12f});
  Node& noise = ctx.graph.Root("VornaNoise").At(vornaStart);
  Json vornaFields = HunterFields(vorna, waypointList);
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

  // Hiding spots stand in the back hall, inside the house so the mesh goes round them.
  const Room* hall = plan.FindRoom("BackHall");
  const float y0 = hall->floorY;
  Node& hiding = ctx.graph.Find("/House")->Child("HidingSpots");

  // A walk-in wardrobe in the south-west corner: a closed front, the way in at the
  // north-east end; the player steps round the corner into the dark behind the front.
  Node& wardrobe = hiding.Child("Wardrobe");
  const float wx0 = -6.9f, wx1 = -5.1f, wz0 = 11.1f, wz1 = 12.7f, wh = 2.3f, t = 0.06f, wayIn = -6.0f;
  Panel(wardrobe, "Front", {wx1 - t / 2, y0 + wh / 2, (wz0 + wz1) / 2}, {t, wh, wz1 - wz0}, "wood");
  Panel(wardrobe, "Side", {(wx0 + wayIn) / 2, y0 + wh / 2, wz1 - t / 2}, {wayIn - wx0, wh, t}, "wood");
  Panel(wardrobe, "Back", {wx0 + t / 2, y0 + wh / 2, (wz0 + wz1) / 2}, {t, wh, wz1 - wz0}, "wood");
  Panel(wardrobe, "Top", {(wx0 + wx1) / 2, y0 + wh + t / 2, (wz0 + wz1) / 2}, {wx1 - wx0, t, wz1 - wz0},
        "wood");
  // Only the far end counts: entering it, the player is already past the way in.
  HidingVolume(wardrobe, {(wx0 + wx1) / 2, y0 + 1.0f, wz0 + 0.475f}, {wx1 - wx0 - 2 * t, 2.0f, 0.75f});

  // A loft bed in the north-east corner with curtains hanging to the floor on its open
  // sides; the way in is at the east end of the south curtain.
  Node& loft = hiding.Child("LoftBed");
  const float bx0 = 4.6f, bx1 = 6.9f, bz0 = 14.3f, bz1 = 15.9f, clear = 2.0f;
  Panel(loft, "Mattress", {(bx0 + bx1) / 2, y0 + clear + 0.12f, (bz0 + bz1) / 2},
        {bx1 - bx0, 0.24f, bz1 - bz0}, "linen");
  for (float px : {bx0 + 0.05f, bx1 - 0.05f})
    for (float pz : {bz0 + 0.05f, bz1 - 0.05f})
      Panel(loft, "Post" + std::to_string(int(px * 10)) + "_" + std::to_string(int(pz * 10)),
            {px, y0 + (clear + 0.5f) / 2, pz}, {0.1f, clear + 0.5f, 0.1f}, "wood");
  Panel(loft, "CurtainWest", {bx0 + 0.02f, y0 + clear / 2, (bz0 + bz1) / 2}, {0.04f, clear, bz1 - bz0 - 0.2f},
        "curtain");
  Panel(loft, "CurtainSouth", {(bx0 + 6.0f) / 2, y0 + clear / 2, bz0 + 0.02f},
        {6.0f - bx0 - 0.1f, clear, 0.04f}, "curtain");
  // Only the west part, behind the south curtain, counts.
  HidingVolume(loft, {bx0 + 0.475f, y0 + 1.0f, (bz0 + bz1) / 2 + 0.05f}, {0.75f, 1.9f, bz1 - bz0 - 0.3f});
}
