// The two tools and how the player carries them: the crowbar and the fuel can as loose
// objects; the hand that follows the camera with their hand-held models; the drop point;
// the hand, take and drop controls; the hints and messages.
#include "Builders.h"
#include "ScenePart.h"
#include "Widgets.h"

namespace scenegen {
namespace {

// A loose tool: collider, 1 kg body and tag on the root; meshes below without colliders.
Node& Tool(SceneGraph& graph, const std::string& name, const std::string& tag, V3 at, float yaw, V3 size) {
  Node& tool = graph.Root(name).Tag(tag).At(at).Rot({0, yaw, 0});
  tool.Add("BoxCollider", {{"size", Json::array({size[0], size[1], size[2]})}});
  tool.Add("Rigidbody", {{"mass", 1.0f}, {"drag", 0.1f}, {"angularDrag", 0.3f}});
  return tool;
}

// The crowbar lies along its x: a bar with a bent claw at one end.
void CrowbarModel(Node& parent) {
  Node& bar = parent.Child("Bar");
  MakeBox(bar, {0.56f, 0.025f, 0.025f}, Material({0.55f, 0.1f, 0.08f}), false);
  Node& claw = parent.Child("Claw").At({0.29f, 0.025f, 0}).Rot({0, 0, 55});
  MakeBox(claw, {0.09f, 0.022f, 0.03f}, Material({0.35f, 0.35f, 0.37f}), false);
  Node& tip = parent.Child("Tip").At({-0.29f, -0.008f, 0}).Rot({0, 0, -20});
  MakeBox(tip, {0.05f, 0.015f, 0.03f}, Material({0.35f, 0.35f, 0.37f}), false);
}

// A red jerrycan with a handle and a spout.
void CanModel(Node& parent) {
  Node& body = parent.Child("Body");
  MakeBox(body, {0.2f, 0.26f, 0.11f}, Material({0.75f, 0.08f, 0.05f}), false);
  Node& handle = parent.Child("Handle").At({0.02f, 0.15f, 0});
  MakeBox(handle, {0.11f, 0.03f, 0.03f}, Material({0.6f, 0.06f, 0.04f}), false);
  Node& spout = parent.Child("Spout").At({-0.08f, 0.15f, 0}).Rot({0, 0, 30});
  MakeBox(spout, {0.03f, 0.06f, 0.03f}, Material({0.2f, 0.2f, 0.2f}), false);
}

// A round control button at the bottom right, with a sprite and a caption under it.
Node& RoundButton(Node& parent, const std::string& name, V2 position, const std::string& sprite,
                  const std::string& caption, Json onClick) {
  Node& button = parent.Child(name);
  Rect(button, {1, 0}, {1, 0}, position, {190, 190});
  button.Add("Image", {{"sprite", "assets/ui/disc.png"}, {"color", Color(0.1f, 0.1f, 0.12f, 0.55f)}});
  button.Add("Button", {{"onClick", std::move(onClick)}});
  Node& icon = button.Child("Icon");
  Rect(icon, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 16}, {100, 100});
  icon.Add("Image",
           {{"sprite", sprite}, {"color", Color(0.95f, 0.92f, 0.88f, 0.85f)}, {"raycastTarget", false}});
  Node& text = button.Child("Caption");
  Rect(text, {0.5f, 0}, {0.5f, 0}, {0, 32}, {190, 44});
  text.Add(
      "Text",
      {{"text", caption}, {"fontSize", 36}, {"alignment", 4}, {"color", Color(0.95f, 0.92f, 0.88f, 0.9f)}});
  return button;
}

}  // namespace
}  // namespace scenegen

void scenegen::BuildScene1CarriedTools(SceneContext& ctx) {
  using namespace scenegen;
  // The crowbar on the living room's coffee table, the can up in the attic.
  const Place& bar = ctx.plan->At("Crowbar");
  const Place& fuel = ctx.plan->At("Bensin");
  Node& crowbar =
      Tool(ctx.graph, "Crowbar", "crowbar", {bar.x, bar.y, bar.z}, bar.yaw, {0.62f, 0.025f, 0.05f});
  CrowbarModel(crowbar);
  Node& can =
      Tool(ctx.graph, "Bensin", "bensindunk", {fuel.x, fuel.y, fuel.z}, fuel.yaw, {0.2f, 0.29f, 0.11f});
  CanModel(can.Child("Model").At({0, -0.015f, 0}));

  // Hand-held models, low and to the right of the view. No colliders: the hand never
  // stands in the way of a ray.
  Node& hand = ctx.graph.Root("Hand");
  hand.Add("FollowTransform", {{"goFollow", kCameraPath}, {"Player", "/Player"}, {"speed", 8.0f}});
  hand.Find("FollowTransform")->enabled = false;  // the drop handler starts it
  hand.Find("FollowTransform")->enabledSet = true;
  Node& crowbarHand = hand.Child("CrowbarHand").Active(false).At({0.26f, -0.27f, 0.5f}).Rot({10, -70, 35});
  CrowbarModel(crowbarHand);
  Node& bensinHand = hand.Child("BensinHand").Active(false).At({0.3f, -0.36f, 0.55f}).Rot({0, -15, 0});
  CanModel(bensinHand);

  // Thrown tools appear above the capsule and less than its radius ahead, so they never
  // start inside the player or a wall, and level whatever the camera's pitch.
  Node& player = *ctx.graph.Find("/Player");
  player.Child("DropPoint").Layer("Player").At({0, 0.97f, 0.28f});

  Node& camera = *ctx.graph.Find(kCameraPath);
  camera.Add("HandInteract", {{"Take", camera.Ref("TakeItems")}, {"Camera", kCameraPath}});
  camera.Add("TakeItems", {{"Drop", "/GameController#DropItems"},
                           {"Camera", kCameraPath},
                           {"Inventory", "/GameController#InventoryController"}});
  camera.Add("ShowHideHand", {{"Objects", Json::array({"crowbar", "bensindunk", "kistKey"})},
                              {"CrowbarText", "/Canvas/Hints/CrowbarText"},
                              {"GasCanText", "/Canvas/Hints/GasCanText"},
                              {"KeyText", "/Canvas/Hints/KeyText"},
                              {"Ring", "/Canvas/Hints/Ring"},
                              {"Hand", "/Canvas/Hints/Hand"},
                              {"tagsToCompare", Json::array({"OHdoorOpen", "Door", "Drawer", "MetalBox"})}});

  Node& controller = *ctx.graph.Find("/GameController");
  controller.Add("InventoryController", {{"DropText", "/Canvas/Controls/DropText"},
                                         {"BensinHand", "/Hand/BensinHand"},
                                         {"CrowbarHand", "/Hand/CrowbarHand"}});
  controller.Add("DropItems", {{"Inventory", "/GameController#InventoryController"},
                               {"Camera", kCameraPath},
                               {"Hand", "/Hand"},
                               {"DropPoint", "/Player/DropPoint"},
                               {"throwForce", 3.5f}});

  Node& canvas = *ctx.graph.Find("/Canvas");
  // Hints at the centre of the view, messages above it.
  Node& hints = canvas.Child("Hints");
  Rect(hints, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  Node& ring = hints.Child("Ring").Active(false);
  Rect(ring, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {90, 90});
  ring.Add("Image",
           {{"sprite", "assets/ui/ring.png"}, {"color", Color(1, 1, 1, 0.8f)}, {"raycastTarget", false}});
  Node& handHint = hints.Child("Hand").Active(false);
  Rect(handHint, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  handHint.Add("Image",
               {{"sprite", "assets/ui/hand.png"}, {"color", Color(1, 1, 1, 0.8f)}, {"raycastTarget", false}});
  for (auto [name, text] :
       {std::pair{"CrowbarText", "Crowbar"}, {"GasCanText", "Fuel can"}, {"KeyText", "Coffin key"}}) {
    Node& label = hints.Child(name).Active(false);
    Label(label, text, 40, {0, -90}, {600, 60});
  }
  Node& messages = canvas.Child("Messages");
  Rect(messages, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  Label(messages.Child("NeedCrowbar").Active(false), "It is locked tight. Something could pry it open.", 44,
        {0, 220}, {1400, 70});
  Label(messages.Child("KeyUsed").Active(false), "The key turns in the lock.", 44, {0, 220}, {1400, 70});

  // One press reaches every handler bound to it; each acts only on what its own ray hits.
  Node& controls = canvas.Child("Controls");
  Rect(controls, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  // Use and Take show only where a press acts (the puzzles part binds more to them);
  // Drop shows while a tool is carried.
  for (Node* button : {&RoundButton(controls, "HandButton", {-150, 380}, "assets/ui/hand.png", "Use",
                                    Json::array({Bind(camera.Ref("HandInteract"), "Click")})),
                       &RoundButton(controls, "TakeButton", {-360, 230}, "assets/ui/ring.png", "Take",
                                    Json::array({Bind(camera.Ref("TakeItems"), "Take")}))})
    button->Add("ContextButton", {{"fadeSeconds", 0.2f}});
  Node& drop = RoundButton(controls, "DropText", {-150, 160}, "assets/ui/drop.png", "Drop",
                           Json::array({Bind("/GameController#DropItems", "DropObject")}));
  drop.Active(false);
  for (const char* name : {"Hints", "Messages", "Controls"}) PlaceBefore(canvas, name, "StopMenu");
}
