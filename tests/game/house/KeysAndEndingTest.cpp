// Coffin keys, the coffin and the ending on a small world: the camera inside the
// player's box (layer "Player"), keys and the coffin ahead, the ending's volume aside.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "game/house/EndTrigger.h"
#include "game/house/KistKeyCounter.h"
#include "tests/game/house/HouseTestWorld.h"

namespace ash::test {
namespace {

// Tests the way from the keys to the ending by calling the components' methods and stepping a
// small world by hand. KeyWorld's camera looks along +z at the coffin, and keys are placed in
// front of it. Take raises the count, the counter turns that into a picture, and OpenCoffin goes
// by this picture, not by the number. Only with the coffin open does walking into the volume start
// the ending, so tests of it take seven keys, open the coffin and then walk. Frames between these
// steps matter, because the picture and the destruction of objects follow in a frame.
AnimationClipPtr Clip(const std::string& name) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  clip->AddPositionTrack("", {{0.0f, Vec3{0, 0, 0}}, {1.0f, Vec3{0, 0.1f, 0}}});
  return clip;
}

struct KeyWorld {
  KeyWorld() {
    world.SetLayerName(kPlayerLayer, "Player");
    player = world.CreateObject("Player");
    player->SetTag("Player");
    player->SetLayer(kPlayerLayer);
    controller = player->AddComponent<CharacterController>();
    // Centres the controller on the player's origin, where the camera sits, so the looks for keys
    // and the coffin start inside it.
    controller->center = {0, 0, 0};
    camera = world.CreateObject("Camera", player);
    camera->SetLayer(kPlayerLayer);

    GameObject* holder = world.CreateObject("GameController");
    counter = holder->AddComponent<KistKeyCounter>();
    counter->Camera = &camera->transform();
    // Eight pictures, for 0 to 7 keys, with the count as the index; a count of 8 has none.
    for (int k = 0; k <= 7; ++k) sprites.push_back(std::make_shared<Sprite>());
    counter->Keys = sprites;
    picture = world.CreateObject("KeyCount")->AddComponent<Image>();
    counter->kistKeySprite = picture;
    need = world.CreateObject("Need7KeysText");
    need->SetActive(false);
    counter->Need7KeysText = need;
    sound = holder->AddComponent<AudioSource>();
    sound->playOnAwake = false;
    // 800 samples at 8000 Hz make 0.1 s, so the sound is still playing one 0.05 s frame after a
    // key is taken.
    sound->clip = AudioClip::FromSamples(std::vector<float>(800, 0.0f), 8000, 1, "key");
    counter->KeySound = sound;

    coffin = world.CreateObject("Coffin");
    coffin->transform().SetPosition({0, 0, 2});
    // The near face is at z = 1.9, so keys put closer than that are met before the coffin.
    coffin->AddComponent<BoxCollider>()->size = {1, 2, 0.2f};
    coffinClips = coffin->AddComponent<Animation>();
    coffinClips->AddClip(Clip("KistLockOpenNy"));

    volume = world.CreateObject("EndVolume");
    volume->transform().SetPosition({6, 0, 0});
    auto* box = volume->AddComponent<BoxCollider>();
    box->isTrigger = true;
    // Covers x from 5 to 7, well away from the player's start at 0, so the ending cannot begin
    // before a test walks there.
    box->size = {2, 3, 2};
    end = volume->AddComponent<EndTrigger>();
    end->Camera = &camera->transform();
    // The enemies are kept as Ref, which turns false once the object is destroyed; the controls
    // below are only hidden, so plain pointers do for them.
    for (const char* name : {"Mom", "Vorna"})
      end->Enemy.push_back(enemies.emplace_back(world.CreateObject(name)));
    for (const char* name : {"Joystick", "Controls"})
      end->UI.push_back(ui.emplace_back(world.CreateObject(name)));
    end1 = world.CreateObject("End1");
    // Made before its parent is switched off, so the ending has to bring an already built renderer
    // into view by activating End1.
    figure = world.CreateObject("Figure", end1)->AddComponent<MeshRenderer>();
    figure->mesh = Mesh::Box();
    end1->SetActive(false);
    end->End1 = end1;
    end->Coffin = coffinClips;
    end->Keys = picture;
    // The same sprite object the counter shows at seven keys, so the two can be compared by
    // identity. A separate copy would never count as the full set.
    end->KeySprite = sprites[7];
    end->GameController = counter;
    // Both eyes get both clips, so the test can tell that each plays the one meant for it and not
    // merely the one it has.
    for (Ref<Animation>* eye : {&end->NosEye1, &end->NosEye2}) {
      Animation* a = world.CreateObject("Eye")->AddComponent<Animation>();
      a->AddClip(Clip("NosEye"));
      a->AddClip(Clip("NosEye2"));
      eyes.push_back(a);
      *eye = a;
    }
    endText = world.CreateObject("EndText");
    endText->SetActive(false);
    end->EndText = endText;
  }

  GameObject* Key(Vec3 at, const std::string& tag = "kistKey") {
    GameObject* key = world.CreateObject("Key");
    key->SetTag(tag);
    key->transform().SetPosition(at);
    key->AddComponent<BoxCollider>()->size = {0.3f, 0.3f, 0.3f};
    return key;
  }
  void Run(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += kFrame) world.Step(kFrame);
  }
  // Takes n keys lying one after another ahead.
  void TakeKeys(int n) {
    // Each key gets a frame before it is taken and another after it, in which the taken one is
    // destroyed. All can therefore lie at the same spot without getting in each other's way.
    for (int i = 0; i < n; ++i) {
      Key({0, 0, 0.8f});
      Run(kFrame);
      counter->Take();
      Run(kFrame);
    }
  }
  // Walks toward the point; stops early in the frame the ending starts.
  void Walk(Vec3 to) {
    // Each frame covers a quarter of the distance left, so 20 frames bring 6 m down to about 2 cm.
    // The step after each move is what lets the trigger notice the player. Once End1 is active the
    // loop does nothing at all.
    for (int i = 0; i < 20 && !end1->activeSelf(); ++i) {
      controller->Move((to - player->transform().position()) * 0.25f);
      world.Step(kFrame);
    }
  }

  World world;
  GameObject *player, *camera, *need, *coffin, *volume, *end1, *endText;
  CharacterController* controller;
  KistKeyCounter* counter;
  std::vector<SpritePtr> sprites;
  Image* picture;
  AudioSource* sound;
  Animation* coffinClips;
  EndTrigger* end;
  MeshRenderer* figure;
  std::vector<Ref<GameObject>> enemies;
  std::vector<GameObject*> ui;
  std::vector<Animation*> eyes;
};

TEST(CoffinKeys, OnlyAKeyWithinReachIsTaken) {
  struct Case {
    const char* what;
    Vec3 at;
    const char* tag;
    int counted;
  };
  const Case cases[] = {{"a key ahead", {0, 0, 1.5f}, "kistKey", 1},
                        {"a key beyond 4 m", {0, 0, 4.3f}, "kistKey", 0},
                        {"a tool", {0, 0, 1.5f}, "crowbar", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeyWorld w;
    Ref<GameObject> key = w.Key(c.at, c.tag);
    w.Run(kFrame);
    w.counter->Take();
    w.Run(kFrame);
    EXPECT_EQ(w.counter->AllKeys, c.counted);
    // The Ref is empty exactly when the key was destroyed, so a key out of reach and a tool must
    // both still exist.
    EXPECT_EQ(!key, c.counted == 1) << "a taken key is destroyed";
    EXPECT_EQ(w.sound->isPlaying(), c.counted == 1);
    EXPECT_EQ(w.picture->sprite, w.sprites[size_t(c.counted)]);
  }
}

TEST(CoffinKeys, TheFirstKeyShowsTheMessageOnceAndADoublePressCountsOneKey) {
  KeyWorld w;
  w.Key({0, 0, 0.8f});
  // Its near face is at z = 1.85, just in front of the coffin's at 1.9, so it can be reached once
  // the first key is gone.
  w.Key({0, 0, 2.0f});
  w.Run(kFrame);
  w.counter->Take();
  w.counter->Take();  // before the frame ends: the first key is already out of the way
  EXPECT_EQ(w.counter->AllKeys, 2) << "the key behind, not the same one twice";
  w.Run(kFrame);
  EXPECT_TRUE(w.need->activeSelf());
  // Hidden by hand, since the message would otherwise still be up and a second showing could not
  // be told from the first.
  w.need->SetActive(false);
  w.TakeKeys(1);
  EXPECT_EQ(w.counter->AllKeys, 3);
  EXPECT_FALSE(w.need->activeSelf()) << "shown at the first key only";
}

TEST(CoffinKeys, TheCoffinOpensWithTheFullSetOnlyAndOnlyOnce) {
  KeyWorld w;
  w.TakeKeys(6);
  w.end->OpenCoffin();
  EXPECT_FALSE(w.coffinClips->IsPlaying("KistLockOpenNy")) << "one key short";
  EXPECT_FALSE(w.end->coffinOpened);

  w.TakeKeys(1);
  EXPECT_EQ(w.picture->sprite, w.sprites[7]);
  w.end->OpenCoffin();
  EXPECT_TRUE(w.coffinClips->IsPlaying("KistLockOpenNy"));
  EXPECT_TRUE(w.end->coffinOpened);
  EXPECT_EQ(w.counter->AllKeys, 0);
  // Lets the 1 s clip end and the counter redraw its picture for 0, so the next attempt meets both
  // a finished clip and an empty count.
  w.Run(1.5f);
  EXPECT_EQ(w.picture->sprite, w.sprites[0]);
  w.end->OpenCoffin();
  EXPECT_FALSE(w.coffinClips->IsPlaying("KistLockOpenNy")) << "the count no longer shows the set";
}

TEST(CoffinKeys, TheCoffinIsSeenThroughThePlayersOwnColliderOnly) {
  KeyWorld w;
  w.TakeKeys(7);
  GameObject* other = w.world.CreateObject("OtherPlayerLayerThing");
  other->SetLayer(kPlayerLayer);
  other->transform().SetPosition({0, 0, 1.2f});
  // Its near face is at z = 1.15, between the player and the coffin, on the same layer as the
  // player.
  other->AddComponent<BoxCollider>()->size = {1, 1, 0.1f};
  w.Run(kFrame);
  w.end->OpenCoffin();
  EXPECT_FALSE(w.end->coffinOpened) << "the default ray layers include \"Player\": a thing in between blocks";
  w.world.Destroy(other);
  w.Run(kFrame);
  w.end->OpenCoffin();
  EXPECT_TRUE(w.end->coffinOpened) << "the ray starts inside the player's own collider and passes it";
}

TEST(Ending, NothingBeforeTheCoffinIsOpenThenTheEnemiesGoAndTheMenuLoads13sLater) {
  KeyWorld w;
  w.Run(kFrame);
  // With the ending not starting, this walk runs its full length and really ends inside the
  // volume.
  w.Walk({6, 0, 0});
  EXPECT_FALSE(w.end1->activeSelf()) << "the coffin is still shut";
  EXPECT_TRUE(w.enemies[0]);
  // Goes out again, because the ending starts on entering; staying inside while the coffin opens
  // would not test that.
  w.Walk({0, 0, 0});

  w.TakeKeys(7);
  w.end->OpenCoffin();
  w.world.SetTimeScale(0.5f);  // as a slow-motion episode would leave it
  w.Walk({6, 0, 0});
  EXPECT_TRUE(w.end1->activeSelf());
  // Shown from inside the trigger callback, its figure is among what the renderer draws.
  const auto& drawn = w.world.GetSystem<Renderer>()->renderers();
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), w.figure), drawn.end());
  EXPECT_TRUE(w.figure->IsActiveAndEnabled());
  w.Run(kFrame);  // destroying takes effect at the end of the frame
  for (const Ref<GameObject>& e : w.enemies) EXPECT_FALSE(e) << "destroyed";
  for (GameObject* u : w.ui) EXPECT_FALSE(u->activeSelf());

  // Scaled seconds: at time scale 0.5 each takes two.
  const double started = w.world.time().time;
  // Runs until the scaled clock is the given time past the start, or the menu has loaded. The
  // start was read a frame late, 0.025 s at this scale, so events come slightly early on this
  // clock; the checks leave 0.1 s before each mark and at least as much after it.
  auto runScaled = [&](double until) {
    while (w.world.time().time - started < until - 1e-6 && w.world.SceneName() != "Menu")
      w.world.Step(kFrame);
  };
  runScaled(7.9);
  EXPECT_FALSE(w.eyes[0]->IsPlaying("NosEye"));
  runScaled(8.1);
  EXPECT_TRUE(w.eyes[0]->IsPlaying("NosEye"));
  EXPECT_TRUE(w.eyes[1]->IsPlaying("NosEye2"));
  runScaled(10.9);
  EXPECT_FALSE(w.endText->activeSelf());
  runScaled(11.1);
  EXPECT_TRUE(w.endText->activeSelf());
  runScaled(12.9);
  EXPECT_NE(w.world.SceneName(), "Menu");
  runScaled(13.2);
  EXPECT_EQ(w.world.SceneName(), "Menu");
  EXPECT_EQ(w.world.time().timeScale, 1) << "the menu starts with time running";
}

// Out of the volume and back in while the ending plays: a second ending runs beside the
// first, the enemies it destroyed are no error, and the first to finish loads the menu.
TEST(Ending, EnteringAgainDuringTheEndingStartsASecondOneQuietly) {
  KeyWorld w;
  w.Run(kFrame);
  w.TakeKeys(7);
  w.end->OpenCoffin();
  w.Walk({6, 0, 0});
  ASSERT_TRUE(w.end1->activeSelf());
  const double started = w.world.time().time;
  LogCapture log;
  // Like Walk but without the early stop: End1 is already active here, so Walk would not move the
  // player.
  auto walkTo = [&](Vec3 to) {
    for (int i = 0; i < 20; ++i) {
      w.controller->Move((to - w.player->transform().position()) * 0.25f);
      w.world.Step(kFrame);
    }
  };
  walkTo({0, 0, 0});
  // Switched back on so that hiding it again can only be the second ending's work.
  w.ui[0]->SetActive(true);
  walkTo({6, 0, 0});
  EXPECT_FALSE(w.ui[0]->activeSelf()) << "the second ending hid the controls again";
  EXPECT_EQ(log.Count(LogLevel::Error), 0u) << (log.Entries().empty() ? "" : log.Entries()[0].message);
  while (w.world.time().time - started < 13.1 && w.world.SceneName() != "Menu") w.world.Step(kFrame);
  EXPECT_EQ(w.world.SceneName(), "Menu");
  // Going out alone takes 20 frames, or 1 s, so the second ending would load the menu after 14 s.
  // The tolerance of about one frame tells the two apart.
  EXPECT_NEAR(w.world.time().time - started, 13.0, 0.06) << "the first ending loads the menu";
}

TEST(CoffinKeys, ACountBeyondThePicturesIsAnErrorEveryFrame) {
  KeyWorld w;
  w.Run(kFrame);
  // Set directly, as taking keys is not the point here: index 8 lies one past the last picture.
  w.counter->AllKeys = 8;
  LogCapture log;
  w.Run(3 * kFrame);
  EXPECT_EQ(log.Count(LogLevel::Error), 3u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Keys holds 8"));
  EXPECT_EQ(w.picture->sprite, w.sprites[0]) << "left as it was";
}

}  // namespace
}  // namespace ash::test
