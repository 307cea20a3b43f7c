// Hiding spots on every floor: walk-in wardrobes and a loft bed whose walls are solid
// colliders on the eyes' obstacle layer, each with the volume that tells the hunters the
// player hid. Each spot is built in a frame of its own, turned to fit its corner.
#include <map>

#include "Builders.h"
#include "ScenePart.h"

namespace scenegen {
namespace {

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
  v.Add("HiddenSign", {{"Sign", "/Canvas/HiddenSign"}});
}

// A walk-in wardrobe 1.8 by 1.6 m from its frame's origin: a closed front along +x's
// end, the way in at the +z side's far half; the player steps round the corner into the
// dark behind the side.
void Wardrobe(Node& spot) {
  const float wx0 = 0, wx1 = 1.8f, wz0 = 0, wz1 = 1.6f, wh = 2.3f, t = 0.06f, wayIn = 0.9f;
  Panel(spot, "Front", {wx1 - t / 2, wh / 2, (wz0 + wz1) / 2}, {t, wh, wz1 - wz0}, "wood");
  Panel(spot, "Side", {(wx0 + wayIn) / 2, wh / 2, wz1 - t / 2}, {wayIn - wx0, wh, t}, "wood");
  Panel(spot, "Back", {wx0 + t / 2, wh / 2, (wz0 + wz1) / 2}, {t, wh, wz1 - wz0}, "wood");
  Panel(spot, "Top", {(wx0 + wx1) / 2, wh + t / 2, (wz0 + wz1) / 2}, {wx1 - wx0, t, wz1 - wz0}, "wood");
  // Only the strip along the back behind the side counts. The volume reports the player
  // as his capsule first touches it, its radius short of its edge: by then his eyes are
  // behind the side as seen from out beyond the way in, where a hunter after him comes
  // from, and the forced sight test meets the side.
  const float deep = 0.25f;
  HidingVolume(spot, {(wx0 + t + deep) / 2, 1.0f, (wz0 + wz1) / 2}, {deep - t, 2.0f, wz1 - wz0 - 2 * t});
}

// A loft bed 2.3 by 1.6 m with curtains hanging to the floor on its -x and -z sides; the
// way in at the +x end of the -z curtain.
void LoftBed(Node& spot) {
  const float bx0 = 0, bx1 = 2.3f, bz0 = 0, bz1 = 1.6f, clear = 2.0f, wayIn = 1.4f;
  Panel(spot, "Mattress", {(bx0 + bx1) / 2, clear + 0.12f, (bz0 + bz1) / 2}, {bx1 - bx0, 0.24f, bz1 - bz0},
        "linen");
  int post = 0;
  for (float px : {bx0 + 0.05f, bx1 - 0.05f})
    for (float pz : {bz0 + 0.05f, bz1 - 0.05f})
      Panel(spot, "Post" + std::to_string(post++), {px, (clear + 0.5f) / 2, pz}, {0.1f, clear + 0.5f, 0.1f},
            "wood");
  Panel(spot, "CurtainWest", {bx0 + 0.02f, clear / 2, (bz0 + bz1) / 2}, {0.04f, clear, bz1 - bz0 - 0.2f},
        "curtain");
  Panel(spot, "CurtainSouth", {(bx0 + wayIn) / 2, clear / 2, bz0 + 0.02f}, {wayIn - bx0 - 0.1f, clear, 0.04f},
        "curtain");
  // Only the part behind the -z curtain counts.
  HidingVolume(spot, {bx0 + 0.475f, 1.0f, (bz0 + bz1) / 2 + 0.05f}, {0.75f, 1.9f, bz1 - bz0 - 0.3f});
}

}  // namespace
}  // namespace scenegen

void scenegen::BuildScene1HidingSpots(SceneContext& ctx) {
  using namespace scenegen;
  // Inside the house, so the navigation mesh goes round them.
  Node& hiding = ctx.graph.Find("/House")->Child("HidingSpots");
  const std::pair<const char*, void (*)(Node&)> spots[] = {{"HideMasterWardrobe", &Wardrobe},
                                                           {"HideCoatCloset", &Wardrobe},
                                                           {"HideCellarCabinet", &Wardrobe},
                                                           {"HideGuestLoftBed", &LoftBed}};
  for (auto [name, build] : spots) {
    const Place& p = ctx.plan->At(name);
    build(hiding.Child(std::string(name).substr(4)).At({p.x, p.y, p.z}).Rot({0, p.yaw, 0}));
  }
}
