// Scene1's light: which lamps burn, which flicker and which are dead, the film look,
// and the baked lightmaps of the static renderers. The burning lamps are baked
// (tools/lightbake): static surfaces take them from the lightmaps and only what moves
// gets them per pixel. After changing the lamps or the house, rebuild the targets
// 'scenes', then 'lightmaps', then 'scenes' again.
#include <algorithm>
#include <fstream>

#include "ScenePart.h"

namespace scenegen {
namespace {

enum class Lamp { Burning, Flickering, Dead };

// A few failing lamps, real-time, and the dead ones; the rest burn. Rooms keep one lamp
// of two, corridors fall into darkness between their pools, the cellar hall is lit from
// its far end only.
constexpr const char* kFlickering[] = {"/House/Kitchen/Lamp", "/House/UpperBathroom/Lamp",
                                       "/House/WineCellar/Lamp"};
constexpr const char* kDead[] = {
    "/House/Hall/Lamp2",         "/House/LivingRoom/Lamp2",    "/House/Corridor/Lamp2",
    "/House/Study/Lamp",         "/House/BackHall/Lamp2",      "/House/Landing/Lamp2",
    "/House/UpperCorridor/Lamp", "/House/UpperCorridor/Lamp3", "/House/Bedroom/Lamp2",
    "/House/Nursery/Lamp",       "/House/GuestRoom/Lamp",      "/House/Attic/Lamp2",
    "/House/CellarHall/Lamp2"};

// Bulbs of their own: the cellar hall's reaches along the hall from its far end, the one
// over the corridor's end gives a small pool, the hall's is the brightest upstairs, the
// upper corridor's leaves its ends dark.
struct LampBulb {
  const char* path;
  float intensity, range;  // metres
};
constexpr LampBulb kOwnBulbs[] = {{"/House/CellarHall/Lamp", 3.6f, 6.0f},
                                  {"/House/Corridor/Lamp", 1.3f, 1.8f},
                                  {"/House/Hall/Lamp", 2.0f, 4.6f},
                                  {"/House/UpperCorridor/Lamp2", 1.55f, 4.0f}};

Lamp RoleOf(const std::string& path) {
  for (const char* f : kFlickering)
    if (path == f) return Lamp::Flickering;
  for (const char* d : kDead)
    if (path == d) return Lamp::Dead;
  return Lamp::Burning;
}

constexpr float kLampIntensity = 3.0f;        // the flickering ones, drawn per pixel
constexpr float kBakedLampIntensity = 1.65f;  // the burning ones: pools, dark between them
constexpr float kLampDrop = 0.3f;   // metres lower than the house puts them: pendants over the floor
constexpr float kLampRange = 4.2f;  // metres: a pool under the lamp, not the whole room

Json Bulb(bool glowing, bool baked) {
  Json m = {{"shader", "standard"}, {"color", Json::array({0.55f, 0.52f, 0.48f, 1})}};
  if (glowing) m["emission"] = Json::array({1.0f, 0.82f, 0.6f, 1});
  if (baked) m["floats"] = {{"_BakedLamp", 1.0f}};
  return m;
}

void CollectLamps(Node& node, std::vector<Node*>& out) {
  if (ComponentSpec* light = node.Find("Light"); light && light->fields.value("type", "point") == "point")
    out.push_back(&node);
  for (auto& child : node.children) CollectLamps(*child, out);
}

void SetUpLamp(Node& lamp, Lamp role, int flickerSeed) {
  ComponentSpec* light = lamp.Find("Light");
  lamp.position[1] -= kLampDrop;
  light->fields["intensity"] = role == Lamp::Burning ? kBakedLampIntensity : kLampIntensity;
  light->fields["range"] = kLampRange;
  for (const LampBulb& b : kOwnBulbs)
    if (lamp.Path() == b.path) light->fields["intensity"] = b.intensity, light->fields["range"] = b.range;
  Node* bulb = lamp.FindChild("Bulb");
  ComponentSpec* bulbRenderer = bulb ? bulb->Find("MeshRenderer") : nullptr;
  switch (role) {
    case Lamp::Dead:
      light->enabled = false;
      light->enabledSet = true;
      break;
    case Lamp::Burning:
      light->fields["baked"] = true;
      light->fields["halo"] = 0.5f;
      break;
    case Lamp::Flickering:
      // Real-time, so only near the player: it is the one lamp here that changes.
      light->fields["halo"] = 0.45f;
      light->fields["cutoffDistance"] = 14.0f;
      lamp.Add("LightFlicker",
               {{"bulb", bulb ? Json(bulb->Ref("MeshRenderer")) : Json()}, {"seed", float(flickerSeed)}});
      break;
  }
  if (bulbRenderer)
    bulbRenderer->fields["materials"] = Json::array({Bulb(role != Lamp::Dead, role == Lamp::Burning)});
}

}  // namespace
}  // namespace scenegen

void scenegen::BuildScene1Lightmaps(SceneContext& ctx) {
  using namespace scenegen;
  std::vector<Node*> lamps;
  CollectLamps(*ctx.graph.Find("/House"), lamps);
  std::sort(lamps.begin(), lamps.end(), [](Node* a, Node* b) { return a->Path() < b->Path(); });
  int flickers = 0;
  for (size_t i = 0; i < lamps.size(); ++i) {
    Lamp role = RoleOf(lamps[i]->Path());
    SetUpLamp(*lamps[i], role, role == Lamp::Flickering ? ++flickers : 0);
  }

  // The moon over the garden is baked too: it comes in through the windows only, not
  // through every wall, and costs the frame nothing.
  if (Node* moon = ctx.graph.Find("/Garden/Moon"))
    if (ComponentSpec* light = moon->Find("Light")) light->fields["baked"] = true;

  // The flashlight casts the only real-time shadows.
  // A narrow beam with a soft edge: darkness stays around what it shows.
  if (Node* flashlight = ctx.graph.Find("/Player/CameraHolder/Camera/Flashlight")) {
    Json& f = flashlight->Find("Light")->fields;
    f["shadows"] = true;
    f["spotAngle"] = 40.0f;
  }

  // Most of the house lies beyond the lamps' reach: what moves there is barely seen.
  Json& render = ctx.graph.Section("render");
  render["ambientLight"] = Json::array({0.045f, 0.043f, 0.05f, 1});
  render["filmGrain"] = 0.035f;
  render["filmVignette"] = 0.35f;

  std::ifstream in(std::string(ASH_SOURCE_DIR) + "/assets/lightmaps/Scene1.json");
  Json manifest = Json::parse(in, nullptr, false);
  if (manifest.is_discarded()) return;  // not baked yet
  Json set = Json::array();
  for (const auto& path : manifest["lightmaps"]) set.push_back({{"lightmapColor", path}});
  render["lightmaps"] = set;
  // The same light at points over the house, for what moves.
  if (manifest.contains("probes")) render["lightProbes"] = manifest["probes"];
  for (const auto& r : manifest["renderers"]) {
    Node* node = ctx.graph.Find(r["path"].get<std::string>());
    ComponentSpec* mesh = node ? node->Find("MeshRenderer") : nullptr;
    if (!mesh) continue;  // gone since the bake: the lightmaps' staleness test reports it
    mesh->fields["lightmapIndex"] = r["lightmapIndex"];
    mesh->fields["lightmapScaleOffset"] = r["lightmapScaleOffset"];
  }
}
