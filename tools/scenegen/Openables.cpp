// The house's doors, drawers and the crowbar box: each a hinge or runner frame with the
// moving object under it, which carries its own collider, clip player (open and close
// clips) and audio source, so the hand's ray hits the object that opens.
//
// Doors by kind: most toggle; the kitchen's stands open, so the mother sees along the
// corridor; two open once; the master bedroom's is a last door that unlocks on first
// use; the downstairs bathroom's stays locked for the player and only hunters open it;
// the front door refuses. All but the front door are on the hunters' way ("OHdoorOpen").
#include <cmath>

#include "Builders.h"
#include "ScenePart.h"

namespace scenegen {
namespace {

constexpr const char* kCameraComponent = "/Player/CameraHolder/Camera#Camera";
constexpr const char* kNeedToolText = "/Canvas/Messages/NeedCrowbar";
constexpr const char* kKeyUsedText = "/Canvas/Messages/KeyUsed";
constexpr float kDoorHeight = 2.05f, kDoorThickness = 0.05f;
// A dark stain over the planks' brown, a third of the wallpaper's albedo: dark wood that
// still shows under a lamp and in the flashlight, so a player sees what he can open.
constexpr V3 kStainedWood = {1.1f, 1.12f, 1.2f};

struct Flags {
  bool mirrored = false;  // swings the other way (counter-clockwise seen from above)
  bool isOpen = false, canClose = true, isLocked = false, isLastDoor = false, isCantDO = false,
       isMetalBox = false;
};

Json Sound() {
  return {{"playOnAwake", false},
          {"volume", 0.85f},
          {"spatial", true},
          {"minDistance", 1.5f},
          {"maxDistance", 16.0f}};
}

void Openable(Node& n, const std::string& clips, const std::string& openSound, const std::string& closeSound,
              const Flags& f) {
  n.Add("Animation", {{"clips", Json::array({"assets/clips/" + clips + "Open.json",
                                             "assets/clips/" + clips + "Close.json"})},
                      {"playAutomatically", false}});
  n.Add("AudioSource", Sound());
  // The component picks the sound by isOpen as a clip starts, after a toggle has set it
  // to what the next use does: an opening plays Close and a closing Open. An object that
  // only ever opens (once, or to a hunter) plays either while opening.
  const std::string opening = "assets/sounds/" + openSound + ".wav";
  const std::string closing = "assets/sounds/" + (f.canClose ? closeSound : openSound) + ".wav";
  Json fields = {{"Camera", kCameraComponent}, {"Open", closing},
                 {"Close", opening},           {"LockedSound", "assets/sounds/box_locked.wav"},
                 {"Text", kNeedToolText},      {"KeyUsedText", kKeyUsedText}};
  if (f.isOpen) fields["isOpen"] = true;
  if (!f.canClose) fields["canClose"] = false;
  if (f.isMetalBox) fields["isMetalBox"] = true;
  if (f.isCantDO) fields["isCantDO"] = true;
  if (f.isLocked) fields["isLocked"] = true;
  if (f.isLastDoor) fields["isLastDoor"] = true;
  if (f.isMetalBox) fields["Crowbar"] = "/Hand/CrowbarHand";
  n.Add("OpenCloseObjects", fields);
}

// A door of width w hinged at hinge; yaw turns the closed leaf, which extends along the
// frame's +x; opening swings it a further 90 degrees clockwise seen from above, or
// counter-clockwise when mirrored.
void Door(Node& doors, const std::string& name, V3 hinge, float yaw, float width, const std::string& tag,
          const Flags& f) {
  Node& frame = doors.Child(name).At(hinge).Rot({0, yaw, 0});
  Node& leaf = frame.Child("Door").Tag(tag);
  if (f.isOpen) leaf.Rot({0, f.mirrored ? 90.0f : -90.0f, 0});  // placed open
  leaf.Add("BoxCollider", {{"center", Json::array({width / 2, kDoorHeight / 2, 0})},
                           {"size", Json::array({width - 0.02f, kDoorHeight, kDoorThickness})}});
  Node& panel = leaf.Child("Panel").At({width / 2, kDoorHeight / 2, 0});
  MakeBox(panel, {width - 0.02f, kDoorHeight, kDoorThickness}, Material(kStainedWood, "gen:planks", 1, 2),
          false);
  for (float side : {-1.0f, 1.0f}) {
    Node& knob = leaf.Child(side < 0 ? "KnobIn" : "KnobOut").At({width - 0.1f, 1.0f, side * 0.045f});
    knob.scale = {0.06f, 0.06f, 0.05f};
    MakeMesh(knob, "sphere", Material({0.75f, 0.62f, 0.3f}));
  }
  Openable(leaf, f.mirrored ? "DoorMirrored" : "Door", "door_open", "door_close", f);
}

// A drawer whose front sits at the frame's origin, sliding out along the frame's +z.
void Drawer(Node& parent, const std::string& name, V3 front, float yaw, V3 size) {
  Node& frame = parent.Child(name).At(front).Rot({0, yaw, 0});
  Node& drawer = frame.Child("Drawer").Tag("Drawer");
  // Only the front is solid: opened, what lies in the drawer can be seen and taken.
  drawer.Add("BoxCollider",
             {{"center", Json::array({0, 0, -0.01f})}, {"size", Json::array({size[0], size[1], 0.02f})}});
  Node& box = drawer.Child("Box").At({0, 0, -size[2] / 2});
  MakeBox(box, size, Material(kStainedWood, "gen:planks"), false);
  Node& pull = drawer.Child("Pull").At({0, 0, 0.015f});
  pull.scale = {size[0] * 0.35f, 0.025f, 0.03f};
  MakeMesh(pull, "box", Material({0.3f, 0.28f, 0.26f}));
  Openable(drawer, "Drawer", "drawer_open", "drawer_close", {});
}

}  // namespace
}  // namespace scenegen

void scenegen::BuildScene1Openables(SceneContext& ctx) {
  using namespace scenegen;
  const FloorPlan& plan = *ctx.plan;
  // A root of its own: doors move, so they stay out of the navigation bake of "/House".
  Node& doors = ctx.graph.Root("Doors");
  // Each leaf swings into the doorway's second room (the front door into the hall).
  struct Kind {
    const char* doorway;
    const char* tag;
    Flags flags;
  };
  const Kind kinds[] = {
      {"FrontDoor", "Door", {.isLocked = true, .isLastDoor = true, .isCantDO = true}},
      {"HallDoor", "OHdoorOpen", {}},
      {"DiningDoor", "OHdoorOpen", {}},
      {"DiningCorridorDoor", "OHdoorOpen", {}},
      // Stands open, so the mother sees along the corridor from the kitchen.
      {"KitchenDoor", "OHdoorOpen", {.isOpen = true}},
      {"StudyKitchenDoor", "OHdoorOpen", {.canClose = false}},
      {"StudyDoor", "OHdoorOpen", {}},
      {"BathroomDoor", "OHdoorOpen", {.isLocked = true}},
      {"PantryDoor", "OHdoorOpen", {}},
      {"LivingRoomDoor", "OHdoorOpen", {}},
      {"LivingBackDoor", "OHdoorOpen", {}},
      {"BedroomDoor", "OHdoorOpen", {.isLocked = true, .isLastDoor = true}},
      {"UpperBathroomDoor", "OHdoorOpen", {}},
      {"UpperBathroomCorridorDoor", "OHdoorOpen", {}},
      {"SmallBedroomDoor", "OHdoorOpen", {}},
      {"NurseryDoor", "OHdoorOpen", {}},
      {"GuestRoomDoor", "OHdoorOpen", {}},
      {"AtticDoor", "OHdoorOpen", {}},
      {"AtticBedroomDoor", "OHdoorOpen", {.canClose = false}},
      {"BoilerRoomDoor", "OHdoorOpen", {}},
      {"WineCellarDoor", "OHdoorOpen", {}},
      {"CellarStoreDoor", "OHdoorOpen", {}},
  };
  for (const Kind& k : kinds) {
    const Doorway& d = plan.Door(k.doorway);
    const Room& a = *plan.FindRoom(d.a);
    const Room* b = d.b == "Outside" ? nullptr : plan.FindRoom(d.b);
    const PlanRect& into = b ? b->area : a.area;
    const PlanRect& from = a.area;
    // The wall the doorway is in, and which side of it the leaf swings to.
    bool alongX;
    float at;
    if (!b) {
      alongX = true;
      at = std::fabs(a.area.z0 - plan.outline.z0) < 1e-3f ? a.area.z0 : a.area.z1;
    } else {
      alongX = std::fabs(from.z1 - into.z0) < 1e-3f || std::fabs(from.z0 - into.z1) < 1e-3f;
      at = alongX ? (std::fabs(from.z1 - into.z0) < 1e-3f ? from.z1 : from.z0)
                  : (std::fabs(from.x1 - into.x0) < 1e-3f ? from.x1 : from.x0);
    }
    const float lo = d.at - d.width / 2, hi = d.at + d.width / 2;
    V3 hinge;
    float yaw;
    // The leaf lies along its frame's +x and opens towards the frame's +z.
    if (alongX) {
      const bool north = into.cz() > at;
      hinge = north ? V3{lo, a.floorY, at} : V3{hi, a.floorY, at};
      yaw = north ? 0.0f : 180.0f;
    } else {
      const bool east = into.cx() > at;
      hinge = east ? V3{at, a.floorY, hi} : V3{at, a.floorY, lo};
      yaw = east ? 90.0f : -90.0f;
    }
    Door(doors, k.doorway, hinge, yaw, d.width, k.tag, k.flags);
  }

  Node& drawers = ctx.graph.Root("Drawers");
  for (auto [name, size] : {std::pair{"CounterDrawer", V3{0.5f, 0.16f, 0.6f}},
                            {"CounterDrawer2", V3{0.5f, 0.16f, 0.6f}},
                            {"NightstandDrawer", V3{0.4f, 0.14f, 0.45f}},
                            {"DeskDrawer", V3{0.45f, 0.12f, 0.5f}}}) {
    const Place& p = plan.At(name);
    Drawer(drawers, name, {p.x, p.y, p.z}, p.yaw, size);
  }

  // The crowbar box: a locked metal box against a wall, its lid hinged at the back.
  // Only the crowbar opens it, once.
  const Place& at = plan.At("CrowbarBox");
  Node& box = ctx.graph.Root("CrowbarBox").Tag("MetalBox").At({at.x, at.y, at.z}).Rot({0, at.yaw, 0});
  Node& lid = SteelBox(box, Material({0.45f, 0.48f, 0.5f}), {0.38f, 0.4f, 0.42f});
  Node& hasp = lid.Child("Hasp").At({0, -0.03f, 0.51f});
  MakeBox(hasp, {0.08f, 0.1f, 0.02f}, Material({0.6f, 0.5f, 0.25f}), false);
  Openable(box, "Box", "box_open", "box_open", {.canClose = false, .isLocked = true, .isMetalBox = true});
}
