// Small things of Scene1: loose props that call the old woman when they hit the house,
// a doll whose head follows the player, the map and its button, and the swinging sky.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Builders.h"
#include "ScenePart.h"
#include "Widgets.h"

namespace scenegen {
namespace {

// "MasterBedroom" as the map writes it: "Master bedroom". The map shows one floor at a
// time, so a floor's word is left out: "UpperBathroom" is "Bathroom" upstairs.
std::string MapName(const std::string& name) {
  std::string words = name;
  for (const char* floor : {"Upper", "Cellar"}) {
    const std::string prefix = floor;
    if (words.size() > prefix.size() && words.rfind(prefix, 0) == 0 &&
        std::isupper(static_cast<unsigned char>(words[prefix.size()])))
      words = words.substr(prefix.size());
  }
  std::string out;
  for (char c : words) {
    if (std::isupper(static_cast<unsigned char>(c)) && !out.empty()) {
      out += ' ';
      c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    out += c;
  }
  return out;
}

// An untagged resting place: props settle on it silently.
Node& Shelf(Node& parent, const std::string& name, V3 center, V3 size, Json material) {
  Node& n = parent.Child(name).At(center);
  MakeBox(n, size, std::move(material));
  return n;
}

// A loose prop resting on a surface whose top is at topY: body, collider, noise.
Node& Prop(Node& parent, const std::string& name, float x, float topY, float z, V3 size,
           const std::string& mesh, Json material, float mass) {
  Node& prop = parent.Child(name).At({x, topY + size[1] / 2, z});
  prop.Add("BoxCollider", {{"size", Json::array({size[0], size[1], size[2]})}});
  prop.Add("Rigidbody", {{"mass", mass}, {"angularDrag", 0.2f}});
  prop.Add("AudioSource", {{"clip", "assets/sounds/prop_hit.wav"},
                           {"playOnAwake", false},
                           {"volume", 0.9f},
                           {"spatial", true},
                           {"minDistance", 2.0f},
                           {"maxDistance", 20.0f}});
  prop.Add("ObjectSounds", {{"Vorna", "/Vorna#EnemyAIVorna"}});
  Node& look = prop.Child("Mesh");
  look.scale = size;
  MakeMesh(look, mesh, std::move(material));
  return prop;
}

}  // namespace
}  // namespace scenegen

void scenegen::BuildScene1Props(SceneContext& ctx) {
  using namespace scenegen;
  // Rigid props stay out of the navigation bake of "/House".
  Node& props = ctx.graph.Root("Props");
  const Json shelfWood = Material({0.5f, 0.38f, 0.28f}, "gen:planks");
  auto top = [&](const char* furniture) {
    for (const Furniture& f : ctx.plan->furniture)
      if (f.name == furniture) return f.floorY + f.h;
    std::fprintf(stderr, "scenegen: props: no furniture %s\n", furniture);
    std::exit(1);
  };
  // Props rest on untagged mats and boards laid on the furniture, so that settling is
  // silent; only a fall onto the house's tagged surfaces is heard.
  auto mat = [&](const std::string& name, float x, float y, float z, float w, float d) {
    Shelf(props, name, {x, y + 0.005f, z}, {w, 0.01f, d}, Material({0.6f, 0.55f, 0.45f}, "gen:checker"));
    return y + 0.01f;
  };
  float y = mat("Doily", 2.1f, top("SideTable"), 4.4f, 0.34f, 0.34f);
  Prop(props, "Vase", 2.1f, y, 4.4f, {0.18f, 0.3f, 0.18f}, "cylinder", Material({0.3f, 0.45f, 0.6f}), 0.8f);
  Shelf(props, "KitchenShelf", {-6.8f, 1.2f, 13.78f}, {1.0f, 0.04f, 0.24f}, shelfWood);
  Prop(props, "Bottle", -7.1f, 1.22f, 13.76f, {0.08f, 0.26f, 0.08f}, "cylinder",
       Material({0.15f, 0.4f, 0.2f}), 0.5f);
  Prop(props, "Bottle2", -6.6f, 1.22f, 13.76f, {0.08f, 0.22f, 0.08f}, "cylinder",
       Material({0.45f, 0.25f, 0.1f}), 0.5f);
  // On the corridor's runner, where a careless step knocks it onto the boards.
  Prop(props, "Bucket", -4.5f, 0.03f, 7.3f, {0.26f, 0.3f, 0.26f}, "cylinder", Material({0.55f, 0.56f, 0.58f}),
       1.5f);
  // The nursery's toys, on the toy chest and its play mat.
  y = mat("ToyChestCloth", -6.0f, top("ToyChest"), 13.5f, 0.7f, 0.4f);
  Prop(props, "Blocks", -6.2f, y, 13.5f, {0.12f, 0.12f, 0.12f}, "box", Material({0.8f, 0.3f, 0.2f}), 0.3f);
  Prop(props, "Blocks2", -5.85f, y, 13.45f, {0.1f, 0.1f, 0.1f}, "box", Material({0.25f, 0.45f, 0.8f}), 0.3f);
  y = mat("PlayMat", -7.8f, 3.0f, 12.4f, 1.2f, 1.0f);
  Prop(props, "Ball", -7.8f, y, 12.6f, {0.22f, 0.22f, 0.22f}, "sphere", Material({0.85f, 0.75f, 0.2f}), 0.4f);
  // A jar on the pantry shelf and an oil can on the cellar's work bench.
  y = mat("ShelfPaper", 0.85f, top("PantryShelf"), 12.0f, 0.4f, 0.4f);
  Prop(props, "Jar", 0.85f, y, 12.0f, {0.14f, 0.2f, 0.14f}, "cylinder", Material({0.7f, 0.6f, 0.45f}), 0.6f);
  y = mat("Rag", 5.4f, top("WorkBench"), 10.2f, 0.4f, 0.3f);
  Prop(props, "OilCan", 5.4f, y, 10.2f, {0.12f, 0.22f, 0.12f}, "cylinder", Material({0.3f, 0.35f, 0.3f}),
       0.7f);

  // Thrown tools pass through the player rather than bounce off the capsule.
  for (const char* tool : {"/Crowbar", "/Bensin"})
    ctx.graph.Find(tool)->Add("CollisinIgnorer", {{"IgnoreLayer", "Player"}, {"IgnoreLayer2", "Enemy"}});

  // A doll on the bookshelf. Its head turns by three angles between the components of
  // the direction to the player, not a true look: it never quite faces you.
  Node& doll = props.Child("Doll").At({4.6f, top("Bookshelf"), 0.32f});
  Node& body = doll.Child("Body").At({0, 0.12f, 0});
  body.scale = {0.14f, 0.24f, 0.1f};
  MakeMesh(body, "capsule", Material({0.75f, 0.7f, 0.68f}));
  Node& neck = doll.Child("Neck").At({0, 0.3f, 0});
  Node& neckFree = doll.Child("NeckFree").At({0, 0.3f, 0});
  Node& head = neck.Child("Head");
  Node& face = head.Child("Face").At({0, 0.05f, 0});
  face.scale = {0.11f, 0.12f, 0.11f};
  MakeMesh(face, "sphere", Material({0.92f, 0.86f, 0.82f}));
  for (float side : {-1.0f, 1.0f}) {
    Node& eye = head.Child(side < 0 ? "EyeL" : "EyeR").At({0.022f * side, 0.06f, 0.05f});
    eye.scale = {0.018f, 0.018f, 0.01f};
    MakeMesh(eye, "sphere", UnlitMaterial({0.05f, 0.02f, 0.02f, 1}));
  }
  head.Add("AnimationLookAt", {{"lookAtTarget", kCameraPath},
                               {"rotationSpeed", 2.0f},
                               {"isLook", true},
                               {"MomHeadIndepent", neckFree.Path()},
                               {"MomHead", neck.Path()}});

  // The map: one floor at a time, opened from a button at the top left and closed from
  // its own button; not while a tool is carried. The player still walks and looks with
  // the map open, so its controls keep off the joystick, the touchpad and the buttons
  // that stay: "Close" under the map button, the floor switches stacked beside it from
  // the top down to just above the joystick, the drawing right of them and under the
  // pause button. All of it fits the narrowest screen, 16:9 (the canvas 1920 wide), and
  // the narrowest room's name fits its room.
  Node& canvas = *ctx.graph.Find("/Canvas");
  Node& map = canvas.Child("Map").Active(false);
  Rect(map, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  map.Add("Image", {{"color", Color(0.05f, 0.05f, 0.06f, 0.85f)}, {"raycastTarget", false}});
  const FloorPlan& plan = *ctx.plan;
  constexpr float kPixelsPerMetre = 60;
  constexpr V2 kSwitch = {280, kTouchTarget};
  constexpr float kSwitchX = 480, kCellarY = 580, kSwitchPitch = 190;  // from the bottom left
  Node& drawing = map.Child("Plan");
  Rect(drawing, {0.5f, 0.5f}, {0.5f, 0.5f}, {290, -90},
       {plan.outline.width() * kPixelsPerMetre, plan.outline.depth() * kPixelsPerMetre});
  struct Storey {
    Level level;
    const char *name, *title;
  };
  const Storey storeys[] = {{Level::Cellar, "Cellar", "Cellar"},
                            {Level::Ground, "GroundFloor", "Ground floor"},
                            {Level::Upper, "UpperFloor", "Upper floor"}};
  Json floors = Json::array(), switches = Json::array(), from = Json::array();
  for (int i = 0; i < 3; ++i) {
    // North up, the drawing's centre at the outline's.
    Node& floor = drawing.Child(storeys[i].name).Active(i == 1);
    Rect(floor, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    float floorY = 0;
    for (const Room& r : plan.rooms) {
      if (r.level != storeys[i].level) continue;
      floorY = r.floorY;
      Node& n = floor.Child(r.name);
      Rect(n, {0.5f, 0.5f}, {0.5f, 0.5f},
           {(r.area.cx() - plan.outline.cx()) * kPixelsPerMetre,
            (r.area.cz() - plan.outline.cz()) * kPixelsPerMetre},
           {r.area.width() * kPixelsPerMetre - 6, r.area.depth() * kPixelsPerMetre - 6});
      n.Add("Image", {{"color", Color(0.45f, 0.4f, 0.34f, 0.6f)}, {"raycastTarget", false}});
      // The name at the room's centre, or beside the stairs drawn over it.
      float z0 = r.area.z0, z1 = r.area.z1;
      for (const Flight& f : plan.flights) {
        const bool here = std::fabs(f.fromY - r.floorY) < 0.01f || std::fabs(f.toY - r.floorY) < 0.01f;
        if (!here || !f.area.Contains(r.area.cx(), r.area.cz())) continue;
        if (r.area.z1 - f.area.z1 > f.area.z0 - r.area.z0)
          z0 = f.area.z1;
        else
          z1 = f.area.z0;
      }
      Node& name = n.Child("Name");
      Rect(name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, ((z0 + z1) / 2 - r.area.cz()) * kPixelsPerMetre},
           {r.area.width() * kPixelsPerMetre - 6, (z1 - z0) * kPixelsPerMetre - 6});
      name.Add("Text", {{"text", MapName(r.name)},
                        {"fontSize", 33},
                        {"alignment", 4},
                        {"color", Color(0.95f, 0.92f, 0.85f, 1)}});
    }
    // The stairs, on both floors they join: a dark flight crossed by its treads.
    for (const Flight& f : plan.flights) {
      if (std::fabs(f.fromY - floorY) > 0.01f && std::fabs(f.toY - floorY) > 0.01f) continue;
      Node& flight = floor.Child(f.name);
      Rect(flight, {0.5f, 0.5f}, {0.5f, 0.5f},
           {(f.area.cx() - plan.outline.cx()) * kPixelsPerMetre,
            (f.area.cz() - plan.outline.cz()) * kPixelsPerMetre},
           {f.area.width() * kPixelsPerMetre - 6, f.area.depth() * kPixelsPerMetre});
      flight.Add("Image", {{"color", Color(0.2f, 0.17f, 0.15f, 0.95f)}, {"raycastTarget", false}});
      int k = 0;
      for (const Flight::Tread& t : f.Treads()) {
        Node& edge = flight.Child("Tread" + std::to_string(k++));
        Rect(edge, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, (t.area.z0 - f.area.cz()) * kPixelsPerMetre},
             {f.area.width() * kPixelsPerMetre - 14, 3});
        edge.Add("Image", {{"color", Color(0.6f, 0.55f, 0.48f, 0.9f)}, {"raycastTarget", false}});
      }
    }
    floors.push_back(floor.Path());
    // Halfway up the stairs to a floor, the player counts as on it (his position is
    // about a metre above his feet).
    from.push_back(floorY - 0.5f);

    // The switch, the upper floor on top.
    Node& key = map.Child(std::string(storeys[i].name) + "Switch");
    Rect(key, {0, 0}, {0, 0}, {kSwitchX, kCellarY + kSwitchPitch * float(i)}, kSwitch);
    key.Add("Image", {{"sprite", "assets/ui/button.png"}, {"color", Color(0.3f, 0.08f, 0.07f, 0.95f)}});
    key.Add("Button", {{"onClick", Json::array({Bind("/Canvas/Map#MapFloors", "ShowFloor", i)})}});
    Node& shown = key.Child("Shown").Active(i == 1);
    Rect(shown, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    shown.Add("Image", {{"sprite", "assets/ui/button.png"},
                        {"color", Color(0.85f, 0.45f, 0.15f, 0.9f)},
                        {"raycastTarget", false}});
    Node& caption = key.Child("Caption");
    Rect(caption, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    caption.Add("Text", {{"text", storeys[i].title},
                         {"fontSize", 38},
                         {"alignment", 4},
                         {"color", Color(0.95f, 0.92f, 0.88f, 1)}});
    switches.push_back(shown.Path());
  }
  // Where the player stands, over the rooms of his own floor.
  Node& marker = drawing.Child("Marker").Active(false);
  Rect(marker, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 40});
  marker.Add(
      "Image",
      {{"sprite", "assets/ui/disc.png"}, {"color", Color(0.95f, 0.25f, 0.12f, 1)}, {"raycastTarget", false}});
  map.Add("MapFloors", {{"Floors", floors},
                        {"Switches", switches},
                        {"floorFrom", from},
                        {"Player", "/Player"},
                        {"Marker", marker.Ref("RectTransform")},
                        {"centre", Json::array({plan.outline.cx(), 0, plan.outline.cz()})},
                        {"pixelsPerMetre", kPixelsPerMetre}});
  Node& close = map.Child("Close");
  TextButton(close, "Close", {0, 0}, {Bind("/Canvas/MapButton#OpenCloseMap", "CloseMap")});
  Json& closeRect = close.Find("RectTransform")->fields;
  closeRect["anchorMin"] = closeRect["anchorMax"] = Json::array({0, 0});
  closeRect["anchoredPosition"] = Json::array({180, 680});
  closeRect["sizeDelta"] = Json::array({kSwitch[0], kSwitch[1]});

  Node& button = canvas.Child("MapButton");
  Rect(button, {0, 1}, {0, 1}, {115, -115}, {kTouchTarget, kTouchTarget});
  button.Add("Image", {{"sprite", "assets/ui/disc.png"}, {"color", Color(0.1f, 0.1f, 0.12f, 0.55f)}});
  // The first-run hint would lie under the open map's controls and take the presses
  // that miss them: opening the map is as good as the tap that closes it.
  button.Add("Button", {{"onClick", Json::array({Bind(button.Path() + "#OpenCloseMap", "OpenMap"),
                                                 Bind("/Canvas/FirstRunHint#FirstRunHint", "Dismiss")})}});
  Node& off = button.Child("MapOff");
  Label(off, "Map", 40, {0, 0}, {kTouchTarget, 60});
  Node& on = button.Child("MapOn").Active(false);
  Label(on, "Map", 40, {0, 0}, {kTouchTarget, 60});
  on.Find("Text")->fields["color"] = Color(1.0f, 0.6f, 0.25f, 1);
  button.Add("OpenCloseMap", {{"Inventory", "/GameController#InventoryController"},
                              {"MapButton", button.Ref("Button")},
                              {"Map", map.Path()},
                              {"MapOn", on.Path()},
                              {"MapOff", off.Path()}});

  // Under the pause screen, the code panel over the rest.
  for (const char* name : {"Captions", "KeyCount", "EndText", "Map", "MapButton", "CodePanel"})
    PlaceBefore(canvas, name, "StopMenu");

  // The night sky (the atmosphere sets which) swings slowly round and back.
  ctx.graph.Root("Sky").Add("SkyBoxMove", {{"rotationSpeed", 1.0f}});
}
