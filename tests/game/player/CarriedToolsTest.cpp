// The hand, take and drop controls and the hints, on a small world with real physics:
// the camera inside the player's box on layer "Player", tools ahead of it.
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/house/openable/OpenCloseObjects.h"
#include "game/player/ContextButton.h"
#include "game/player/DropItems.h"
#include "game/player/FollowTransform.h"
#include "game/player/HandInteract.h"
#include "game/player/InventoryController.h"
#include "game/player/ShowHideHand.h"
#include "game/player/TakeItems.h"
#include "tests/support/Frames.h"

namespace ash::test {
namespace {

constexpr int kPlayerLayer = 8;

struct ToolWorld {
  ToolWorld() {
    world.SetLayerName(kPlayerLayer, "Player");
    player = world.CreateObject("Player");
    player->SetLayer(kPlayerLayer);
    // The box reaches 1 m above and below the player's origin, so the camera at 0.6 m is inside
    // it. The rays for taking and opening start there and must reach what lies ahead, not stop at
    // the player.
    player->AddComponent<BoxCollider>()->size = {0.8f, 2, 0.8f};
    camera = world.CreateObject("Camera", player);
    camera->SetLayer(kPlayerLayer);
    camera->transform().SetLocalPosition({0, 0.6f, 0});
    dropPoint = world.CreateObject("DropPoint", camera);
    // The point hangs under the camera, so it turns with the player. With the player at the origin
    // it is at (0, 0.4, 0.7), and after a 90 degree turn it is at (0.7, 0.4, 0).
    dropPoint->transform().SetLocalPosition({0, -0.2f, 0.7f});

    // The hand-held models follow the camera.
    hand = world.CreateObject("Hand");
    follow = hand->AddComponent<FollowTransform>();
    follow->goFollow = camera;
    follow->Player = player;
    // The follower starts disabled so that a test can see the drop handler enable it.
    follow->SetEnabled(false);
    crowbarHand = world.CreateObject("CrowbarHand", hand);
    bensinHand = world.CreateObject("BensinHand", hand);

    controller = world.CreateObject("GameController");
    dropText = world.CreateObject("DropText");
    inventory = controller->AddComponent<InventoryController>();
    inventory->DropText = dropText;
    inventory->BensinHand = bensinHand;
    inventory->CrowbarHand = crowbarHand;
    drop = controller->AddComponent<DropItems>();
    drop->Inventory = inventory;
    drop->Camera = &camera->transform();
    drop->Hand = hand;
    drop->DropPoint = &dropPoint->transform();

    take = camera->AddComponent<TakeItems>();
    take->Drop = drop;
    take->Camera = &camera->transform();
    take->Inventory = inventory;
    handInteract = camera->AddComponent<HandInteract>();
    handInteract->Take = take;
    handInteract->Camera = &camera->transform();

    hints = camera->AddComponent<ShowHideHand>();
    // The order of these names fixes the indices used just below and the order of the flags that
    // Hints() returns, so the three must change together.
    for (const char* name : {"CrowbarText", "GasCanText", "KeyText", "Ring", "HandHint"}) {
      GameObject* hint = world.CreateObject(name);
      hint->SetActive(false);
      hintObjects.push_back(hint);
    }
    hints->CrowbarText = hintObjects[0];
    hints->GasCanText = hintObjects[1];
    hints->KeyText = hintObjects[2];
    hints->Ring = hintObjects[3];
    hints->Hand = hintObjects[4];
    // A tag in Objects lights its own text and the ring, while a tag in tagsToCompare lights the
    // hand. Any other tag, such as "House", lights nothing.
    hints->Objects = {"crowbar", "bensindunk", "kistKey"};
    hints->tagsToCompare = {"OHdoorOpen", "Door"};
  }

  // A 1 kg tool with a collider and a body, resting in the air (no gravity) ahead.
  GameObject* Tool(const std::string& name, const std::string& tag, Vec3 at) {
    GameObject* tool = world.CreateObject(name);
    tool->SetTag(tag);
    tool->transform().SetPosition(at);
    tool->AddComponent<BoxCollider>()->size = {0.3f, 0.3f, 0.3f};
    // Without gravity a tool stays level with the camera's ray however many frames a test runs
    // before it takes the tool.
    tool->AddComponent<Rigidbody>()->useGravity = false;
    return tool;
  }
  // The qualification is needed because this member hides the free function of the same name.
  void Frames(int n) { test::Frames(world, n); }
  // The five hints as active flags: crowbar text, can text, key text, ring, hand.
  std::vector<bool> Hints() const {
    std::vector<bool> on;
    for (GameObject* h : hintObjects) on.push_back(h->activeSelf());
    return on;
  }

  World world;
  // These are plain pointers to objects that the world creates, so they are of use only while the
  // world lives.
  GameObject *player, *camera, *dropPoint, *hand, *crowbarHand, *bensinHand, *controller, *dropText;
  std::vector<GameObject*> hintObjects;
  FollowTransform* follow;
  InventoryController* inventory;
  DropItems* drop;
  TakeItems* take;
  HandInteract* handInteract;
  ShowHideHand* hints;
};

TEST(CarriedTools, TakingTheCanWhileCarryingTheCrowbarThrowsTheCrowbarAndSwapsOnTheNextFrame) {
  ToolWorld w;
  GameObject* crowbar = w.Tool("Crowbar", "crowbar", {0, 0.6f, 2});
  // The can lies along +x, out of the first ray's way, so the first Take() can reach only the
  // crowbar.
  GameObject* can = w.Tool("Can", "bensindunk", {2, 0.6f, 0});
  w.Frames(1);
  w.take->Take();
  EXPECT_FALSE(crowbar->activeSelf());
  EXPECT_EQ(w.drop->TakedObject.Get(), crowbar);
  // Take() changes the inventory flags at once, but the hand models and the drop text follow them
  // in a frame, so one has to run before they are checked.
  w.Frames(1);
  EXPECT_TRUE(w.crowbarHand->activeSelf());
  EXPECT_TRUE(w.dropText->activeSelf());

  w.player->transform().SetEulerAngles({0, 90, 0});  // now facing the can along +x
  w.Frames(1);
  w.take->Take();
  // Taking a second tool drops the one already held: the crowbar is active again at the drop point
  // before the can becomes the carried object.
  EXPECT_TRUE(crowbar->activeSelf());
  EXPECT_EQ(crowbar->transform().position(), w.dropPoint->transform().position());
  EXPECT_FALSE(w.inventory->HaveCrowbar);
  EXPECT_TRUE(w.inventory->HaveBensin);
  EXPECT_FALSE(can->activeSelf());
  EXPECT_EQ(w.drop->TakedObject.Get(), can);
  EXPECT_TRUE(w.crowbarHand->activeSelf()) << "the models change only on the next frame";
  w.Frames(1);
  EXPECT_FALSE(w.crowbarHand->activeSelf());
  EXPECT_TRUE(w.bensinHand->activeSelf());
  // 3.5 kg·m/s on a 1 kg tool, along the camera's forward (+x now).
  const Vec3 v = crowbar->GetComponent<Rigidbody>()->velocity();
  // Speed is momentum over mass, 3.5 / 1 = 3.5 m/s. A z close to 0 shows that the throw used the
  // direction after the turn, not the one the crowbar was taken in.
  EXPECT_NEAR(v.x, 3.5f, 0.05f);
  EXPECT_NEAR(v.z, 0, 0.05f);
}

TEST(CarriedTools, ASecondTakeBeforeTheNextFrameThrowsTheFirstToolInsteadOfLosingIt) {
  ToolWorld w;
  // Both crowbars lie on the same line and within the 4 m reach, so the nearer one hides the other
  // from the ray until it has been taken.
  GameObject* near = w.Tool("Crowbar", "crowbar", {0, 0.6f, 1.5f});
  GameObject* far = w.Tool("Crowbar2", "crowbar", {0, 0.6f, 3});
  w.Frames(1);
  w.take->Take();
  w.take->Take();  // the first crowbar is inactive now, the ray reaches the second
  EXPECT_EQ(w.drop->TakedObject.Get(), far);
  EXPECT_TRUE(near->activeSelf()) << "thrown back into the world";
  // Dropping clears this flag and taking sets it, so it is true here only if the throw came before
  // the new crowbar was recorded.
  EXPECT_TRUE(w.inventory->HaveCrowbar);
}

TEST(CarriedTools, WhatTheTakeControlLeavesAlone) {
  struct Case {
    const char* what;
    const char* tag;
    Vec3 at;
  };
  // The key and the door are within reach and fail by their tags alone. The far tool has the right
  // tag, but its near face is at 4.3 - 0.15 = 4.15 m, just past the limit.
  const Case cases[] = {{"a key", "kistKey", {0, 0.6f, 2}},
                        {"a tool beyond 4 m", "crowbar", {0, 0.6f, 4.3f}},
                        {"a door", "OHdoorOpen", {0, 0.6f, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ToolWorld w;
    GameObject* thing = w.Tool("Thing", c.tag, c.at);
    w.Frames(1);
    w.take->Take();
    EXPECT_TRUE(thing->activeSelf());
    EXPECT_FALSE(w.drop->TakedObject);
    EXPECT_FALSE(w.inventory->HaveCrowbar || w.inventory->HaveBensin);
  }
}

TEST(CarriedTools, DropWithNothingTakenDoesNothing) {
  ToolWorld w;
  w.Frames(1);
  w.inventory->HaveCrowbar = true;  // flags alone are no carried object
  LogCapture log;
  w.drop->DropObject();
  EXPECT_TRUE(w.inventory->HaveCrowbar);
  // An empty log shows that dropping nothing is an ordinary case, without even a warning.
  EXPECT_EQ(log.Entries().size(), 0u);
}

TEST(CarriedTools, AUsedCanStillHeldByTheDropHandlerComesBackOnTheNextDrop) {
  ToolWorld w;
  GameObject* can = w.Tool("Can", "bensindunk", {0, 0.6f, 2});
  w.Frames(1);
  w.take->Take();
  w.inventory->HaveBensin = false;  // what fuelling the generator does
  w.Frames(1);
  EXPECT_FALSE(w.bensinHand->activeSelf());
  // The drop goes by TakedObject and not by HaveBensin, so the can returns although the flag is
  // already false and its model hidden.
  w.drop->DropObject();
  EXPECT_TRUE(can->activeSelf());
  EXPECT_EQ(can->transform().position(), w.dropPoint->transform().position());
}

TEST(CarriedTools, AToolWithoutABodyIsAnErrorAndThePlayerCarriesNothing) {
  ToolWorld w;
  // The object is built by hand because Tool() would give it the Rigidbody that this case needs to
  // lack.
  GameObject* tool = w.world.CreateObject("Bare");
  tool->SetTag("crowbar");
  tool->transform().SetPosition({0, 0.6f, 2});
  tool->AddComponent<BoxCollider>()->size = {0.3f, 0.3f, 0.3f};
  w.Frames(1);
  w.take->Take();
  // The throw needs the body, so it fails last. By then the tool is active and the flag is
  // cleared, and the error cannot leave the player carrying a tool that is also in the world.
  EXPECT_THROW(w.drop->DropObject(), std::exception);
  EXPECT_TRUE(tool->activeSelf());
  EXPECT_FALSE(w.inventory->HaveCrowbar);
}

TEST(CarriedTools, TheDropHandlerStartsTheHandFollowingTheCamera) {
  ToolWorld w;
  // Moving the player puts the camera at (3, 0.6, 1), away from where the hand was created, so the
  // positions can match only if the hand has followed.
  w.player->transform().SetPosition({3, 0, 1});
  w.Frames(2);
  EXPECT_TRUE(w.follow->enabled());
  EXPECT_EQ(w.hand->transform().position(), w.camera->transform().position());
}

TEST(CarriedTools, TheHintsFollowTheTagAhead) {
  struct Case {
    const char* tag;
    Vec3 at;
    std::vector<bool> hints;  // crowbar text, can text, key text, ring, hand
  };
  const Case cases[] = {
      {"crowbar", {0, 0.6f, 2}, {true, false, false, true, false}},
      {"bensindunk", {0, 0.6f, 2}, {false, true, false, true, false}},
      {"kistKey", {0, 0.6f, 2}, {false, false, true, true, false}},
      {"OHdoorOpen", {0, 0.6f, 2}, {false, false, false, false, true}},
      {"House", {0, 0.6f, 2}, {false, false, false, false, false}},
      {"crowbar", {0, 0.6f, 4.3f}, {false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + (c.at.z > 4 ? " beyond 4 m" : ""));
    ToolWorld w;
    w.Tool("Thing", c.tag, c.at);
    // Every hint starts on, so each expected false needs the component to switch that hint off.
    // The "House" case would otherwise pass without any work.
    for (GameObject* h : w.hintObjects) h->SetActive(true);
    w.Frames(1);
    EXPECT_EQ(w.Hints(), c.hints);
  }
}

// A control fades in while a binding would act and out otherwise; one bound to an
// operation that cannot tell ahead (here the drop) never hides.
TEST(CarriedTools, AContextControlShowsWhileABindingWouldActAndFades) {
  ToolWorld w;
  auto control = [&](const char* name, std::vector<std::pair<Component*, const char*>> ops) {
    GameObject* o = w.world.CreateObject(name);
    auto* button = o->AddComponent<Button>();
    for (auto [target, op] : ops) {
      Binding b;
      b.target = target;
      // The operation is looked up by name on the target's type. The check after it makes a
      // misspelt name fail here and not later as a control that never shows.
      b.operation = target->Type()->FindOperation(op);
      EXPECT_TRUE(b.operation) << op;
      button->onClick.bindings.push_back(b);
    }
    // The image starts at an alpha of 0.8, and the fade scales that value: fully shown is 0.8
    // again, not 1, and hidden is 0.
    o->AddComponent<Image>()->color = Color{1, 1, 1, 0.8f};
    return o->AddComponent<ContextButton>();
  };
  ContextButton* take = control("Take", {{w.take, "Take"}});
  // Its Take binding would not act with nothing ahead, yet the control stays at 1 because of the
  // second binding.
  ContextButton* drop = control("Drop", {{w.take, "Take"}, {w.drop, "DropObject"}});
  w.Frames(30);
  EXPECT_EQ(take->shown(), 0.0f) << "nothing ahead";
  EXPECT_EQ(drop->shown(), 1.0f);

  w.Tool("Crowbar", "crowbar", {0, 0.6f, 1.5f});
  // Three frames catch the fade partway, and the twelve after them finish it. A change to the
  // fade's length must keep it longer than 3 frames and no longer than 15.
  w.Frames(3);
  EXPECT_GT(take->shown(), 0.0f);
  EXPECT_LT(take->shown(), 1.0f) << "fading in";
  w.Frames(12);
  EXPECT_EQ(take->shown(), 1.0f);
  EXPECT_FLOAT_EQ(take->GetComponent<Image>()->color.a, 0.8f);
  w.take->Take();
  w.Frames(15);
  EXPECT_EQ(take->shown(), 0.0f) << "taken: nothing ahead again";
  EXPECT_EQ(take->GetComponent<Image>()->color.a, 0.0f);
}

TEST(CarriedTools, TheHandControlOpensOnlyWhatItsRayHits) {
  ToolWorld w;
  GameObject* door = w.world.CreateObject("Door");
  door->transform().SetPosition({0, 0.6f, 2});
  door->AddComponent<BoxCollider>()->size = {1, 2, 0.1f};
  auto* anim = door->AddComponent<Animation>();
  auto clip = std::make_shared<AnimationClip>();
  // The test asks for the clip by this name, so the door must play exactly this one.
  clip->name = "lodaUt";
  clip->AddEulerTrack("", {{0.0f, Vec3{0, 0, 0}}, {1.0f, Vec3{0, 90, 0}}});
  anim->AddClip(clip);
  door->AddComponent<AudioSource>()->playOnAwake = false;
  auto* openable = door->AddComponent<OpenCloseObjects>();
  openable->Camera = w.camera->AddComponent<Camera>();
  w.Frames(1);

  // Facing +x, the ray passes clear of the door, which is 1 m wide and centred 2 m away along +z.
  w.player->transform().SetEulerAngles({0, 90, 0});
  w.handInteract->Click();
  EXPECT_FALSE(anim->IsPlaying("lodaUt")) << "looking away";
  w.player->transform().SetEulerAngles({0, 0, 0});
  // No frame runs between the turn and the click, so the ray must be cast from the camera's
  // current pose and not from one kept from the last frame.
  w.handInteract->Click();
  EXPECT_TRUE(anim->IsPlaying("lodaUt"));
}

}  // namespace
}  // namespace ash::test
