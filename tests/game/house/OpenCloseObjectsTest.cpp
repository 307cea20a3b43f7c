/*
 * Presses a door through OpenMe and MomOpen in a small built world and checks the clip, sound,
 * message and flags that follow. DoorWorld builds the scene, a test sets the openable's flags, and
 * Run steps one frame before the first press, because the component sets itself up on that frame.
 * Run then moves time to either side of the moment when something should change. Playing and Sound
 * read the outcome back from the door's Animation and AudioSource.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "game/house/openable/OpenCloseObjects.h"
#include "tests/game/house/HouseTestWorld.h"

namespace ash::test {
namespace {

constexpr float kClipSeconds = 1.0f;

// Keys a turn about y at 0 s and at kClipSeconds, so the door's final angle also tells which clip
// ran: 90 after lodaUt, 0 after lodaIn.
AnimationClipPtr SwingClip(const std::string& name, float from, float to) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  clip->AddEulerTrack("", {{0.0f, Vec3{0, from, 0}}, {kClipSeconds, Vec3{0, to, 0}}});
  return clip;
}

// 800 samples at 8000 Hz make 0.1 s of silence; the tests tell the sounds apart by name.
AudioClipPtr NamedClip(const std::string& name) {
  return AudioClip::FromSamples(std::vector<float>(800, 0.0f), 8000, 1, name);
}

// A camera at the origin looking along +z at a door 2 m ahead, inside the player's own
// capsule-sized box on layer "Player"; the message objects and the hand-held crowbar.
struct DoorWorld {
  DoorWorld() {
    world.SetLayerName(kPlayerLayer, "Player");
    player = world.CreateObject("Player");
    player->SetLayer(kPlayerLayer);
    player->AddComponent<BoxCollider>()->size = {0.8f, 2, 0.8f};
    GameObject* cam = world.CreateObject("Camera", player);
    cam->SetLayer(kPlayerLayer);
    camera = cam->AddComponent<Camera>();

    text = world.CreateObject("Text");
    text->SetActive(false);
    keyUsed = world.CreateObject("KeyUsedText");
    keyUsed->SetActive(false);
    crowbar = world.CreateObject("CrowbarHand");
    crowbar->SetActive(false);

    door = world.CreateObject("Door");
    door->SetTag("OHdoorOpen");
    door->transform().SetPosition({0, 0, 2});
    door->AddComponent<BoxCollider>()->size = {1, 2, 0.1f};
    anim = door->AddComponent<Animation>();
    anim->playAutomatically = false;
    anim->AddClip(SwingClip("lodaUt", 0, 90));
    anim->AddClip(SwingClip("lodaIn", 90, 0));
    source = door->AddComponent<AudioSource>();
    source->playOnAwake = false;
    openable = door->AddComponent<OpenCloseObjects>();
    openable->Camera = camera;
    openable->Open = openSound;
    openable->Close = closeSound;
    openable->Text = text;
    openable->KeyUsedText = keyUsed;
    openable->Crowbar = crowbar;
  }

  // The 1e-4 margin keeps float rounding in t from adding a frame. Run(kFrame) steps once: t is
  // then kFrame, which is no longer below kFrame - 1e-4.
  void Run(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += kFrame) world.Step(kFrame);
  }
  // The sound chosen for the last clip: "Open", "Close" or "" when none was set.
  std::string Sound() const { return source->clip ? source->clip->name() : ""; }
  std::string Playing() const {
    for (const char* name : {"lodaUt", "lodaIn"})
      if (anim->IsPlaying(name)) return name;
    return "";
  }

  // Member initialisers run before the constructor body, so the world and both sounds exist when
  // the body uses them. The raw pointers are set in that body and point at things created through
  // world.
  World world;
  AudioClipPtr openSound = NamedClip("Open"), closeSound = NamedClip("Close");
  GameObject *player, *text, *keyUsed, *crowbar, *door;
  Camera* camera;
  Animation* anim;
  AudioSource* source;
  OpenCloseObjects* openable;
};

// The fields from clip to isLocked hold the state straight after the press, and reenableAfter what
// time does next; 0 there skips the timed checks.
struct Row {
  const char* what;
  bool L, M, D, X, C, crowbarHeld;
  // What the press does.
  const char* clip;   // "" none
  // Names the sound assigned to the source, not the direction of the move: the "toggle" row opens
  // with "Close", the "one-shot" row with "Open".
  const char* sound;  // "" none
  bool textShown;
  const char* tag;
  bool canUs, isBroked, isLocked;
  // When player use comes back (canUs true again and text hidden); below 0: never.
  float reenableAfter;
};

// L isLocked, M isMetalBox, D isLastDoor, X isCantDO, C canClose. Every object starts
// closed (isOpen false in the scene), tagged "OHdoorOpen".
const Row kRows[] = {
    {"toggle", false, false, false, false, true, false, "lodaUt", "Close", false, "OHdoorOpen", false, false,
     false, kClipSeconds},
    {"toggle, a last door", false, false, true, true, true, false, "lodaUt", "Close", false, "OHdoorOpen",
     false, false, false, kClipSeconds},
    {"one-shot", false, false, false, false, false, false, "lodaUt", "Open", false, "Untagged", true, true,
     false, -1},
    {"unlock", true, false, true, false, true, false, "lodaUt", "Close", false, "Untagged", false, false,
     false, kClipSeconds},
    {"unlock a one-shot", true, false, true, false, false, false, "lodaUt", "Close", false, "Untagged", false,
     false, false, kClipSeconds},
    {"refuse", true, false, true, true, true, false, "", "", false, "OHdoorOpen", false, false, true, 2.5f},
    {"refusing one-shot", true, false, true, true, false, false, "", "", false, "OHdoorOpen", true, false,
     true, 0},
    {"plain locked door", true, false, false, false, true, true, "", "", false, "OHdoorOpen", true, false,
     true, 0},
    {"plain locked one-shot", true, false, false, true, false, false, "", "", false, "OHdoorOpen", true,
     false, true, 0},
    {"locked box that closes", true, true, false, false, true, true, "", "", false, "OHdoorOpen", true, false,
     true, 0},
    {"crowbar box, crowbar held", true, true, false, false, false, true, "lodaUt", "Open", false, "Untagged",
     false, true, false, -1},
    {"crowbar box, no crowbar", true, true, false, false, false, false, "", "", true, "OHdoorOpen", true,
     false, true, 2.0f},
    {"unlocked box", false, true, true, false, false, true, "", "", false, "OHdoorOpen", true, false, false,
     0},
};

TEST(OpenCloseObjects, EachFlagSetChoosesItsStep) {
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.what);
    DoorWorld w;
    auto& o = *w.openable;
    o.isLocked = r.L, o.isMetalBox = r.M, o.isLastDoor = r.D, o.isCantDO = r.X, o.canClose = r.C;
    w.crowbar->SetActive(r.crowbarHeld);
    w.Run(kFrame);  // creation
    w.openable->OpenMe();

    EXPECT_EQ(w.Playing(), r.clip);
    EXPECT_EQ(w.Sound(), r.sound);
    EXPECT_EQ(w.text->activeSelf(), r.textShown);
    EXPECT_EQ(w.door->tag(), r.tag);
    EXPECT_EQ(o.canUs, r.canUs);
    EXPECT_EQ(o.isBroked, r.isBroked);
    EXPECT_EQ(o.isLocked, r.isLocked);
    if (r.reenableAfter > 0) {
      // The two runs bracket the deadline. For 2.5 s the first checks fall two frames before it
      // and the second ones one frame after it.
      w.Run(r.reenableAfter - 2 * kFrame);
      // The crowbar box without a crowbar leaves canUs true and shows its message instead, so a
      // visible text counts as blocked too.
      EXPECT_TRUE(!o.canUs || w.text->activeSelf()) << "still blocked just before the re-enable";
      w.Run(3 * kFrame);
      EXPECT_TRUE(o.canUs);
      EXPECT_TRUE(o.canUs2);
      EXPECT_FALSE(w.text->activeSelf());
    } else if (r.reenableAfter < 0) {
      // Five seconds outlast the 1 s clip and the table's longest re-enable, 2.5 s, so a clip
      // playing after the next press would have to come from that press.
      w.Run(5);
      // canUs does not tell this: the "one-shot" row expects it true straight after the press,
      // while canUs2 stays false.
      EXPECT_FALSE(o.canUs2) << "open for good";
      w.openable->OpenMe();
      EXPECT_EQ(w.Playing(), "") << "no further use";
    }
  }
}

TEST(OpenCloseObjects, ADrawerOpensThenClosesAndIgnoresPressesDuringTheClip) {
  DoorWorld w;
  w.Run(kFrame);
  w.openable->OpenMe();
  EXPECT_EQ(w.Playing(), "lodaUt");
  w.Run(0.5f);
  w.openable->OpenMe();
  EXPECT_EQ(w.Playing(), "lodaUt") << "a press during the clip does nothing";
  // 0.5 + 0.6 s is 1.1 s after the first press. Had the second press restarted the clip, it would
  // be 0.6 s in and the door short of 90, which the name from Playing could not show.
  w.Run(0.6f);
  EXPECT_NEAR(w.door->transform().eulerAngles().y, 90, 0.5f);
  w.openable->OpenMe();
  EXPECT_EQ(w.Playing(), "lodaIn");
  EXPECT_EQ(w.Sound(), "Open") << "closing plays the Open sound";
  w.Run(1.1f);
  EXPECT_NEAR(w.door->transform().eulerAngles().y, 0, 0.5f);
  EXPECT_TRUE(w.openable->canUs);
}

TEST(OpenCloseObjects, AnObjectPlacedOpenClosesOnFirstUse) {
  DoorWorld w;
  w.openable->isOpen = true;
  // isOpen goes in as true and reads false after this frame. From then on false means that the
  // object stands open and its next use closes it, so the placed state must be set before the
  // step.
  w.Run(kFrame);
  EXPECT_FALSE(w.openable->isOpen);
  w.openable->OpenMe();
  EXPECT_EQ(w.Playing(), "lodaIn");
}

// The press at 0 s sets a hide for 2 s and the press at 1 s another for 3 s. At 2.05 s the text is
// gone, although the second press was 1.05 s ago.
TEST(OpenCloseObjects, TheCrowbarBoxMessageHidesTwoSecondsAfterTheFirstPress) {
  DoorWorld w;
  w.openable->isLocked = w.openable->isMetalBox = true;
  // Needed for the message: the "locked box that closes" row shows no text when canClose is true.
  w.openable->canClose = false;
  w.Run(kFrame);
  w.openable->OpenMe();
  w.Run(1.0f);
  w.openable->OpenMe();  // shows it again and schedules one more hide
  w.Run(1.05f);
  EXPECT_FALSE(w.text->activeSelf()) << "the first hide wins";
  w.openable->OpenMe();
  EXPECT_TRUE(w.text->activeSelf());
}

TEST(OpenCloseObjects, OnlyAHunterOpensAPlainLockedDoor) {
  DoorWorld w;
  w.openable->isLocked = true;
  w.Run(kFrame);
  for (int i = 0; i < 3; ++i) {
    w.openable->OpenMe();
    w.Run(0.5f);
  }
  EXPECT_EQ(w.Playing(), "");
  w.openable->canUs = false;  // even mid-refusal
  // Gets past both canUs and isLocked, and leaves isLocked set: a hunter's opening does not unlock
  // the door.
  w.openable->MomOpen();
  EXPECT_EQ(w.Playing(), "lodaUt");
  EXPECT_EQ(w.Sound(), "Close");
  EXPECT_FALSE(w.openable->isOpen);
  w.Run(1.1f);
  EXPECT_NEAR(w.door->transform().eulerAngles().y, 90, 0.5f);
  EXPECT_TRUE(w.openable->canUs);
  EXPECT_TRUE(w.openable->isLocked);
}

TEST(OpenCloseObjects, ARefusingLastDoorBlocksTwoAndAHalfSecondsAfterEachRefusal) {
  DoorWorld w;
  w.openable->isLocked = w.openable->isLastDoor = w.openable->isCantDO = true;
  w.Run(kFrame);
  for (int refusal = 0; refusal < 2; ++refusal) {
    w.openable->OpenMe();
    EXPECT_FALSE(w.openable->canUs);
    // 2.4 s is still inside the block and 2.55 s is past it. The second round shows that the delay
    // counts anew from its own refusal.
    w.Run(2.4f);
    EXPECT_FALSE(w.openable->canUs);
    w.Run(0.15f);
    EXPECT_TRUE(w.openable->canUs);
  }
  EXPECT_EQ(w.Playing(), "");
  EXPECT_TRUE(w.openable->isLocked);
}

TEST(OpenCloseObjects, TheUnlockedLastDoorClosesOnItsNextUse) {
  DoorWorld w;
  w.openable->isLocked = w.openable->isLastDoor = true;
  w.Run(kFrame);
  w.openable->OpenMe();
  w.Run(1.1f);
  EXPECT_FALSE(w.openable->isOpen) << "open now: the next use closes it";
  w.openable->OpenMe();
  EXPECT_EQ(w.Playing(), "lodaIn");
  EXPECT_EQ(w.Sound(), "Open");
  w.Run(1.1f);
  w.openable->OpenMe();
  EXPECT_EQ(w.Playing(), "lodaUt");
}

TEST(OpenCloseObjects, APressAimedElsewhereOrAtAChildColliderDoesNothing) {
  struct Case {
    const char* what;
    void (*arrange)(DoorWorld&);
  };
  const Case cases[] = {
      {"another object in front",
       [](DoorWorld& w) {
         GameObject* other = w.world.CreateObject("Other");
         // This box's near face is at 0.95 m and the door's at 1.95 m, so the ray meets the box
         // first.
         other->transform().SetPosition({0, 0, 1});
         other->AddComponent<BoxCollider>()->size = {1, 2, 0.1f};
       }},
      {"a child collider of the door",
       [](DoorWorld& w) {
         GameObject* handle = w.world.CreateObject("Handle", w.door);
         // The handle's near face is at 2 - 0.3 - 0.15 = 1.55 m, ahead of the door's 1.95 m. Being
         // a child of the door does not make it count as the door.
         handle->transform().SetLocalPosition({0, 0, -0.3f});
         handle->AddComponent<BoxCollider>()->size = {0.3f, 0.3f, 0.3f};
       }},
      {"looking away",
       [](DoorWorld& w) {
         w.camera->transform().SetEulerAngles({0, 90, 0});
       }},
      {"beyond 4 m",
       [](DoorWorld& w) {
         // With half the 0.1 m thickness taken off, the near face is at 4.15 m, just out of reach.
         w.door->transform().SetPosition({0, 0, 4.2f});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DoorWorld w;
    c.arrange(w);
    w.Run(kFrame);
    w.openable->OpenMe();
    EXPECT_EQ(w.Playing(), "");
    EXPECT_TRUE(w.openable->canUs);
  }
}

TEST(OpenCloseObjects, AMissingClipLogsAndLeavesTheObjectUnusable) {
  DoorWorld w;
  w.openable->openAnimationName = "swing";
  w.Run(kFrame);
  LogCapture log;
  EXPECT_THROW(w.openable->OpenMe(), std::exception);
  // canUs is cleared before the exception leaves OpenMe, and nothing has set it back by then.
  EXPECT_FALSE(w.openable->canUs);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "swing"));
}

}  // namespace
}  // namespace ash::test
