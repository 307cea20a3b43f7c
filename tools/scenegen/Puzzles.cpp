// The way out of Scene1: the generator, the disc player that speaks the code, the code
// panel and the code-locked box; the seven coffin keys and their counter; the coffin
// standing in the back hall's north wall, the ending beyond it.
#include <tuple>

#include "Builders.h"
#include "ScenePart.h"
#include "Widgets.h"

namespace scenegen {
namespace {

Json Arr(V3 v) { return Json::array({v[0], v[1], v[2]}); }

// One flag drives both playOnAwake and loop: a looping source starts by itself once it is live, a
// one-shot stays silent until something plays it.
Json SpatialSound(const std::string& clip, bool loop, float volume) {
  Json s = {{"playOnAwake", loop}, {"loop", loop},        {"volume", volume},
            {"spatial", true},     {"minDistance", 1.5f}, {"maxDistance", 14.0f}};
  // An empty name leaves the clip key out altogether, which is how the Speaker source below is
  // made: it has no sound of its own.
  if (!clip.empty()) s["clip"] = clip;
  return s;
}

// A static part with a collider of its own, drawn as a box.
Node& Solid(Node& parent, const std::string& name, V3 at, V3 size, Json material) {
  // The position is the centre of the box, so a part standing on the floor needs y at half its
  // height. The collider sits on the returned node and the drawing on its Mesh child, so a tag set
  // by the caller lands on the object that carries the collider.
  Node& n = parent.Child(name).At(at);
  n.Add("BoxCollider", {{"size", Arr(size)}});
  Node& mesh = n.Child("Mesh");
  MakeBox(mesh, size, std::move(material), false);
  return n;
}

// A coffin key: a ring and a bit, gold, with its collider on the key object itself.
Node& Key(Node& parent, const std::string& name, V3 at, float yaw) {
  // Along x the shaft runs from -0.035 to 0.075 and the bit from 0.055 to 0.075, so the two end
  // flush at the tip. The collider is 0.06 high around metal 0.012 thick, which makes the key
  // easier to hit than it looks.
  Node& key = parent.Child(name).Tag("kistKey").At(at).Rot({0, yaw, 0});
  key.Add("BoxCollider", {{"size", Json::array({0.18f, 0.06f, 0.1f})}});
  const Json gold = Material({1.1f, 0.85f, 0.35f});
  Node& ring = key.Child("Ring").At({-0.055f, 0, 0});
  ring.scale = {0.05f, 0.012f, 0.05f};
  MakeMesh(ring, "cylinder", gold);
  Node& shaft = key.Child("Shaft").At({0.02f, 0, 0});
  MakeBox(shaft, {0.11f, 0.012f, 0.014f}, gold, false);
  Node& bit = key.Child("Bit").At({0.065f, 0, 0.016f});
  MakeBox(bit, {0.02f, 0.012f, 0.03f}, gold, false);
  return key;
}

// Adds to the bindings the button already has instead of replacing them, so parts can share one
// control. The node must already carry a Button component, since the result of Find is used
// without a null check.
void Append(Node& button, const Json& binding) {
  button.Find("Button")->fields["onClick"].push_back(binding);
}

}  // namespace
}  // namespace scenegen

// Needs ctx.plan set and the player, canvas, controller, drawers and crowbar box already built,
// because the nodes it looks up are dereferenced at once. Links between components are written as
// path text, so a component may be named here before it is added; the finished path and type must
// still match exactly.
void scenegen::BuildScene1Puzzles(SceneContext& ctx) {
  using namespace scenegen;
  Node& controller = *ctx.graph.Find("/GameController");
  Node& canvas = *ctx.graph.Find("/Canvas");
  Node& use = *ctx.graph.Find("/Canvas/Controls/HandButton");
  Node& take = *ctx.graph.Find("/Canvas/Controls/TakeButton");

  // ---- The code: drawn on the controller, raised marker when dialled right.
  Node& unlocked = controller.Child("UnLocked").Active(false);
  // This marker's path is also given to BoxCodeLockedOpen on the box, so the dialled code and the
  // lock meet in this one node.
  controller.Add("CodeNumbers", {{"UnLocked", unlocked.Path()}});

  const FloorPlan& plan = *ctx.plan;
  auto at = [&](const char* name) {
    const Place& p = plan.At(name);
    return V3{p.x, p.y, p.z};
  };
  auto yaw = [&](const char* name) { return V3{0, plan.At(name).yaw, 0}; };

  // ---- The generator against the boiler room's north wall; its tank takes the can.
  Node& generator = ctx.graph.Root("Generator").At(at("Generator")).Rot(yaw("Generator"));
  // Centre 0.375 is half of the 0.75 height, so the tank stands on the floor with its top at 0.75.
  // The cap at 0.77 and the exhaust, whose foot is at 0.9 - 0.15 = 0.75, are set from that top.
  Node& tank = Solid(generator, "Tank", {0, 0.375f, 0}, {1.0f, 0.75f, 0.55f}, Material({0.32f, 0.36f, 0.3f}));
  tank.Tag("Generator");
  Node& cap = generator.Child("Cap").At({0.3f, 0.77f, 0.1f});
  cap.scale = {0.1f, 0.05f, 0.1f};
  MakeMesh(cap, "cylinder", Material({0.7f, 0.1f, 0.05f}));
  Node& exhaust = generator.Child("Exhaust").At({-0.42f, 0.9f, -0.15f});
  MakeBox(exhaust, {0.06f, 0.3f, 0.06f}, Material({0.2f, 0.2f, 0.2f}), false);
  // Fuelled, it turns over, catches and runs on; the hum takes over from the start-up.
  // Both sound from the engine block, not from the floor.
  Node& hum = generator.Child("Hum").Active(false).At({-0.2f, 0.5f, 0});
  hum.Add("AudioSource", SpatialSound("assets/sounds/generator_hum.wav", true, 0.65f));
  Node& startUp = generator.Child("StartUp").At({-0.2f, 0.5f, 0});
  startUp.Add("AudioSource", SpatialSound("assets/sounds/generator_start.wav", false, 0.65f));

  // ---- The disc player on a little table beside it.
  Node& disc = ctx.graph.Root("DiscPlayer").At(at("DiscPlayer")).Rot(yaw("DiscPlayer"));
  // The heights stack: the table top is at 0.72, the cabinet spans 0.72 to 0.87 and the platter
  // sits at 0.875. Change one and those above it must follow.
  Solid(disc, "Table", {0, 0.36f, 0}, {0.6f, 0.72f, 0.5f}, Material({0.45f, 0.32f, 0.24f}, "gen:planks"));
  Node& cabinet =
      Solid(disc, "Cabinet", {0, 0.795f, 0}, {0.46f, 0.15f, 0.4f}, Material({0.3f, 0.18f, 0.12f}));
  cabinet.Tag("DiscPlayer");
  // The platter node has no mesh; it carries the Animation, and the record and label are its
  // children so that they move with it.
  Node& platter = disc.Child("Skiva").At({-0.04f, 0.875f, 0});
  Node& record = platter.Child("Record");
  record.scale = {0.3f, 0.008f, 0.3f};
  MakeMesh(record, "cylinder", Material({0.05f, 0.05f, 0.06f}));
  Node& label = platter.Child("Label").At({0.06f, 0.005f, 0});
  label.scale = {0.09f, 0.004f, 0.09f};
  MakeMesh(label, "cylinder", Material({0.6f, 0.1f, 0.08f}));
  platter.Add("Animation",
              {{"clips", Json::array({"assets/clips/Skiva.json"})}, {"playAutomatically", false}});
  Node& arm = disc.Child("Arm").At({0.18f, 0.9f, -0.15f});
  Node& armMesh = arm.Child("Mesh").At({-0.06f, 0, 0.09f}).Rot({0, 33, 0});
  MakeBox(armMesh, {0.015f, 0.015f, 0.22f}, Material({0.75f, 0.75f, 0.78f}), false);
  arm.Add("Animation",
          {{"clips", Json::array({"assets/clips/SkivaArm.json"})}, {"playAutomatically", false}});
  Node& crackle = disc.Child("Crackle").Active(false).At({0, 0.9f, 0});
  crackle.Add("AudioSource", SpatialSound("assets/sounds/disc_crackle.wav", true, 0.35f));
  Node& speaker = disc.Child("Speaker").At({0, 0.9f, 0});
  // No clip is set here: CodeGenerator gets this source as CodeAudio, together with the ten digit
  // recordings.
  speaker.Add("AudioSource", SpatialSound("", false, 1.0f));

  // ---- The code-locked box against the study's wall, its keypad on the front.
  Node& box = ctx.graph.Root("CodeBox").Tag("CodeBox").At(at("CodeBox")).Rot(yaw("CodeBox"));
  SteelBox(box, Material({0.4f, 0.42f, 0.45f}), {0.34f, 0.36f, 0.4f});
  box.Add("Animation", {{"clips", Json::array({"assets/clips/BoxOpen.json", "assets/clips/BoxClose.json"})},
                        {"playAutomatically", false}});
  // The panel is 0.03 deep, so its front face is at local z 0.015. The glowing digits reach from
  // 0.014 to 0.018 and so stand slightly proud of it instead of being hidden inside.
  Node& keypad =
      Solid(box, "Keypad", {0.18f, 0.02f, 0.265f}, {0.16f, 0.2f, 0.03f}, Material({0.15f, 0.15f, 0.17f}));
  keypad.Tag("CodePanel");
  for (int i = 0; i < 4; ++i) {
    // Gives x = -0.045, -0.015, 0.015 and 0.045, a row centred on the panel. These are fixed
    // decoration; the digits that change belong to the canvas panel below.
    Node& glow = keypad.Child("Digit" + std::to_string(i)).At({-0.045f + 0.03f * i, 0.05f, 0.016f});
    MakeBox(glow, {0.02f, 0.035f, 0.004f}, UnlitMaterial({0.9f, 0.25f, 0.1f, 1}), false);
  }
  // The GameController field is given the generator's CodeGenerator, which is added further down.
  // That works because Ref only builds text and does not look the component up.
  box.Add("BoxCodeLockedOpen", {{"UnLocked", unlocked.Path()},
                                {"AnimName", "lodaUt"},
                                {"GameController", generator.Ref("CodeGenerator")}});

  // ---- The code panel: four positions, plus and minus, four digits and a way out.
  Json sprites = Json::array();
  // The position in the list is the digit itself, so entry 7 has to be the picture of a 7. The
  // spoken digits below follow the same rule.
  for (int d = 0; d < 10; ++d) sprites.push_back("assets/ui/digit_" + std::to_string(d) + ".png");
  Node& panel = canvas.Child("CodePanel").Active(false);
  Rect(panel, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  panel.Add("Image", {{"color", Color(0.02f, 0.02f, 0.03f, 0.88f)}});
  Label(panel.Child("Title"), "Dial the code", 56, {0, 380}, {900, 90});
  // Collected here and completed by the loop, which adds Code1Bild to Code4Bild. Add takes the
  // fields by value, so CodePlatta can only be added after the loop; entries put into codeFields
  // later would be lost.
  Json codeFields = {{"GameController", "/GameController#CodeNumbers"}, {"NumberSprites", sprites}};
  for (int i = 1; i <= 4; ++i) {
    // Positions count from 1, and the same number goes to SetCodeIndex and into the field name.
    // The centres fall at x = -330, -110, 110 and 330; with buttons 180 wide that leaves gaps of
    // 40.
    const float x = -330.0f + 220.0f * (i - 1);
    Node& position = panel.Child("Position" + std::to_string(i));
    Rect(position, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 90}, {180, 260});
    position.Add("Image", {{"sprite", "assets/ui/button.png"}, {"color", Color(0.22f, 0.06f, 0.05f, 0.95f)}});
    position.Add("Button", {{"onClick", Json::array({Bind(panel.Ref("CodePlatta"), "SetCodeIndex", i)})}});
    Node& digit = position.Child("Digit");
    Rect(digit, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 180});
    // The picture covers much of the button but is no raycast target, so a touch there is taken by
    // the button's own image.
    digit.Add("Image", {{"sprite", "assets/ui/digit_0.png"},
                        {"color", Color(1.0f, 0.45f, 0.2f, 1)},
                        {"raycastTarget", false}});
    codeFields["Code" + std::to_string(i) + "Bild"] = digit.Ref("Image");
  }
  panel.Add("CodePlatta", codeFields);
  TextButton(panel.Child("Minus"), "-", {-280, -170}, {Bind(panel.Ref("CodePlatta"), "Minus")});
  TextButton(panel.Child("Plus"), "+", {280, -170}, {Bind(panel.Ref("CodePlatta"), "Plus")});
  // Leaving goes through CodeGenerator, which is also given this panel as CodePlattaMenu, and not
  // through the panel's own CodePlatta.
  TextButton(panel.Child("Close"), "Leave", {0, -340},
             {Bind(generator.Ref("CodeGenerator"), "CloseCodeMenu")});

  // ---- Captions of the spoken code (the "Captions" preference; off unless chosen).
  Node& captions = canvas.Child("Captions");
  Rect(captions, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  // Only the line starts hidden. The component sits on the active parent, so hiding the text does
  // not switch off the object that controls it.
  Node& caption = captions.Child("Line").Active(false);
  Label(caption, "", 52, {0, -260}, {1200, 80});
  captions.Add("SpokenCodeCaptions", {{"Caption", caption.Ref("Text")}, {"holdSeconds", 3.0f}});

  Json speech = Json::array();
  for (int d = 0; d < 10; ++d) speech.push_back("assets/sounds/code_digit_" + std::to_string(d) + ".wav");
  // Fields that need an object get a Path, those that need a component get a Ref with its type
  // after the "#". The three collider fields name the Solid nodes themselves, where the
  // BoxColliders are, not their Mesh children.
  generator.Add("CodeGenerator", {{"GameController", "/GameController#CodeNumbers"},
                                  {"CodePlattaMenu", panel.Path()},
                                  {"skiva", platter.Ref("Animation")},
                                  {"skivaArm", arm.Ref("Animation")},
                                  {"GeneratorSound", hum.Path()},
                                  {"Inventory", "/GameController#InventoryController"},
                                  {"camera", kCameraPath},
                                  {"putGasCollider", tank.Path()},
                                  {"putSoundCollider", cabinet.Path()},
                                  {"codePlattaCollider", keypad.Path()},
                                  {"numberSpeechs", speech},
                                  {"soundHolder", crackle.Path()},
                                  {"CodeAudio", speaker.Ref("AudioSource")},
                                  {"Captions", captions.Ref("SpokenCodeCaptions")}});
  // One press of the Use control carries all three bindings, plus whatever the button already held
  // and OpenCoffin from below. The button itself does not pick between them.
  for (const char* op : {"PutGasCan", "PlaySound", "CodePlatta"})
    Append(use, Bind(generator.Ref("CodeGenerator"), op));
  generator.Add("GeneratorMotor", {{"Generator", generator.Ref("CodeGenerator")},
                                   {"StartUp", startUp.Ref("AudioSource")},
                                   {"Hum", hum.Ref("AudioSource")}});

  // ---- Keys: seven in all, one of the last two places chosen at random.
  Key(*ctx.graph.Find("/CrowbarBox"), "Key", {0, -0.2f, -0.05f}, 20);
  Key(box, "Key", {0, -0.2f, -0.05f}, -30);
  Key(*ctx.graph.Find("/Drawers/CounterDrawer/Drawer"), "Key", {0.05f, -0.05f, -0.14f}, 80);
  Key(*ctx.graph.Find("/Drawers/NightstandDrawer/Drawer"), "Key", {-0.05f, -0.045f, -0.13f}, 10);
  // This root stays at the origin, so the floor plan's coordinates can be used for its children
  // unchanged.
  Node& keys = ctx.graph.Root("Keys");
  Key(keys, "OnTheBed", at("KeyOnTheBed"), plan.At("KeyOnTheBed").yaw);
  Key(keys, "OnTheArmchair", at("KeyOnTheArmchair"), plan.At("KeyOnTheArmchair").yaw);
  Node& nowhere = keys.Child("NoKeyHere");  // entry 0 is never chosen
  Node& onChest = Key(keys, "OnTheChest", at("KeyOnTheChest"), plan.At("KeyOnTheChest").yaw).Active(false);
  Node& onTable =
      Key(keys, "OnTheKitchenTable", at("KeyOnTheKitchenTable"), plan.At("KeyOnTheKitchenTable").yaw)
          .Active(false);
  // The order of Ops matters: the empty node fills index 0 and Startf is 1, which leaves entry 1,
  // the chest, and entry 2, the kitchen table. Both of those keys are placed inactive.
  keys.Add("RandomizedOP",
           {{"Ops", Json::array({nowhere.Path(), onChest.Path(), onTable.Path()})}, {"Startf", 1}});

  Json counts = Json::array();
  // Runs to 7 inclusive, giving eight pictures whose index is the number of keys held. Changing
  // the number of keys means changing this bound, the keys placed above, the message text and the
  // keys_7 picture given to EndTrigger.
  for (int k = 0; k <= 7; ++k) counts.push_back("assets/ui/keys_" + std::to_string(k) + ".png");
  Node& count = canvas.Child("KeyCount");
  Rect(count, {0.5f, 1}, {0.5f, 1}, {0, -70}, {448, 64});
  count.Add("Image", {{"sprite", "assets/ui/keys_0.png"},
                      {"color", Color(1.0f, 0.85f, 0.4f, 0.8f)},
                      {"raycastTarget", false}});
  Node& need = ctx.graph.Find("/Canvas/Messages")->Child("Need7Keys").Active(false);
  Label(need, "Seven keys open the coffin.", 44, {0, 150}, {1400, 70});
  need.Add("TextInactive");
  Node& keySound = controller.Child("KeySound");
  keySound.Add("AudioSource",
               {{"clip", "assets/sounds/key_pickup.wav"}, {"playOnAwake", false}, {"volume", 0.8f}});
  // The counter picture is shared: EndTrigger below gets the same Image as Keys, with keys_7 as
  // its KeySprite. The last entry of counts and that file name must therefore stay identical.
  controller.Add("KistKeyCounter", {{"Camera", kCameraPath},
                                    {"Keys", counts},
                                    {"kistKeySprite", count.Ref("Image")},
                                    {"Need7KeysText", need.Path()},
                                    {"KeySound", keySound.Ref("AudioSource")}});
  Append(take, Bind("/GameController#KistKeyCounter", "Take"));

  // ---- The coffin stands upright in the outer wall's opening; its lid is the door out.
  const V3 c = at("Coffin");
  Node& coffin = ctx.graph.Root("Coffin").At(c);
  // Darker than the doors, yet its lid reads as the way out under the flashlight.
  const Json wood = Material({0.85f, 0.8f, 0.8f}, "gen:planks", 1, 3);
  // The sides' inner faces are at x = -0.43 and 0.43, an opening of 0.86 that the lid fills
  // exactly. The top is 0.98 wide to reach both outer faces and rests on the sides at 2.1.
  Solid(coffin, "SideLeft", {-0.46f, 1.05f, -0.17f}, {0.06f, 2.1f, 0.34f}, wood);
  Solid(coffin, "SideRight", {0.46f, 1.05f, -0.17f}, {0.06f, 2.1f, 0.34f}, wood);
  Solid(coffin, "Top", {0, 2.13f, -0.17f}, {0.98f, 0.06f, 0.34f}, wood);
  // The node's origin is the lid's left edge, so a turn of this node swings it like a door.
  // Collider and board are shifted by 0.43, half the width, to cover the opening again.
  Node& coffinLid = coffin.Child("Lid").Tag("Coffin").At({-0.43f, 0, -0.36f});
  coffinLid.Add("BoxCollider",
                {{"center", Json::array({0.43f, 1.05f, 0})}, {"size", Json::array({0.86f, 2.1f, 0.05f})}});
  Node& lidBoard = coffinLid.Child("Board").At({0.43f, 1.05f, 0});
  MakeBox(lidBoard, {0.86f, 2.1f, 0.05f}, Material({0.78f, 0.72f, 0.72f}, "gen:planks", 1, 3), false);
  Node& cross = coffinLid.Child("Cross").At({0.43f, 1.35f, -0.03f});
  MakeBox(cross, {0.08f, 0.6f, 0.01f}, Material({0.75f, 0.62f, 0.3f}), false);
  Node& crossBar = coffinLid.Child("CrossBar").At({0.43f, 1.45f, -0.03f});
  MakeBox(crossBar, {0.34f, 0.08f, 0.01f}, Material({0.75f, 0.62f, 0.3f}), false);
  // At 0.78 of the lid's 0.86 width, the lock sits by the edge away from the hinge. As a child of
  // the lid it swings along.
  Node& lock = coffinLid.Child("Lock").At({0.78f, 1.0f, -0.035f});
  MakeBox(lock, {0.08f, 0.12f, 0.03f}, Material({0.6f, 0.55f, 0.5f}), false);
  coffinLid.Add("Animation",
                {{"clips", Json::array({"assets/clips/KistLockOpenNy.json"})}, {"playAutomatically", false}});

  // Beyond it, in the dark of the yard: what waits there, its eyes opening in the ending.
  Node& end1 =
      ctx.graph.Root("EndWatcher").Active(false).At({c[0], c[1] - 0.05f, c[2] + 3.6f}).Rot({0, 180, 0});
  Node& figure = end1.Child("Figure").At({0, 1.1f, 0});
  figure.scale = {0.7f, 2.2f, 0.5f};
  MakeMesh(figure, "capsule", Material({0.02f, 0.02f, 0.02f}));
  // Keeping these pointers is fine because nodes are held by unique_ptr and stay in place while
  // siblings are added.
  Node* eyes[2];
  for (int side = 0; side < 2; ++side) {
    Node& eye = end1.Child(side == 0 ? "NosEye" : "NosEye2").At({side == 0 ? -0.09f : 0.09f, 1.95f, 0.3f});
    // The height of 0.0005 just survives the writer's rounding to four decimals; below 0.00005 it
    // would be written as 0.
    eye.scale = {0.05f, 0.0005f, 0.03f};  // shut
    MakeMesh(eye, "sphere", UnlitMaterial({1.0f, 0.9f, 0.6f, 1}));
    eye.Add("Animation", {{"clips", Json::array({std::string("assets/clips/") +
                                                 (side == 0 ? "NosEye" : "NosEye2") + ".json"})},
                          {"playAutomatically", false}});
    eyes[side] = &eye;
  }
  // A pen of unseen walls outside: the ending hides the joystick, and a finger still on
  // it keeps the player walking.
  Node& pen = ctx.graph.Root("EndPen").At({c[0], c[1] + 1.2f, c[2] + 1.5f});
  // Colliders without meshes. Measured from the coffin, the far wall is centred at z = 1.5 + 1.2 =
  // 2.7, short of the watcher at 3.6, and the side walls run from 0.2 to 2.8. The side towards the
  // house is left open. Inside this loop "at" is the wall's position and hides the place lookup of
  // that name.
  for (auto [name, at, size] : {std::tuple{"Far", V3{0, 0, 1.2f}, V3{5.0f, 3.0f, 0.2f}},
                                {"West", V3{-2.4f, 0, 0}, V3{0.2f, 3.0f, 2.6f}},
                                {"East", V3{2.4f, 0, 0}, V3{0.2f, 3.0f, 2.6f}}})
    pen.Child(name).At(at).Add("BoxCollider", {{"size", Arr(size)}});

  Node& endText = canvas.Child("EndText").Active(false);
  Label(endText, "You are out. She has not finished with you.", 60, {0, 0}, {1600, 100});

  // The trigger spans z from 0.35 to 1.25 beyond the coffin's origin, so it is met only after
  // passing through the coffin, and it lies inside the pen. Its layer keeps the unseen box out of
  // the way of raycasts.
  Node& volume = ctx.graph.Root("EndVolume").Layer("Ignore Raycast").At({c[0], c[1] + 1.0f, c[2] + 0.8f});
  volume.Add("BoxCollider", {{"isTrigger", true}, {"size", Json::array({1.2f, 2.4f, 0.9f})}});
  volume.Add("EndTrigger", {{"Camera", kCameraPath},
                            {"Enemy", Json::array()},  // filled last (LateLists.cpp)
                            {"UI", Json::array()},     // filled last (LateLists.cpp)
                            {"End1", end1.Path()},
                            {"Coffin", coffinLid.Ref("Animation")},
                            {"Keys", count.Ref("Image")},
                            {"KeySprite", "assets/ui/keys_7.png"},
                            {"GameController", "/GameController#KistKeyCounter"},
                            {"NosEye1", eyes[0]->Ref("Animation")},
                            {"NosEye2", eyes[1]->Ref("Animation")},
                            {"EndText", endText.Path()}});
  Append(use, Bind(volume.Ref("EndTrigger"), "OpenCoffin"));

  // The hand hint for everything the Use control acts on here.
  Json& hintTags = ctx.graph.Find(kCameraPath)->Find("ShowHideHand")->fields["tagsToCompare"];
  // These must match the tags set above on the tank, the cabinet, the keypad and the coffin lid.
  for (const char* tag : {"Generator", "DiscPlayer", "CodePanel", "Coffin"}) hintTags.push_back(tag);
}
