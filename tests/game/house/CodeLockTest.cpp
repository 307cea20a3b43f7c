// The generator, the spoken code, the panel and the code-locked box on a small world:
// the camera inside the player's box on layer "Player" turns to face each target.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/house/BoxCodeLockedOpen.h"
#include "game/house/CodeGenerator.h"
#include "game/house/CodeNumbers.h"
#include "game/house/CodePlatta.h"
#include "game/house/SpokenCodeCaptions.h"
#include "game/player/InventoryController.h"
#include "tests/game/house/HouseTestWorld.h"

namespace ash::test {
namespace {

// Tests the house's code lock by calling the methods of its parts directly and stepping a small
// world by hand. CodeWorld builds and wires the parts, and each test makes its own, runs one frame
// so that the code is drawn, turns the camera and calls the generator or the panel. Fuelling lets
// the generator speak the digits of TrueCode through one audio source, which Listen turns back
// into text. The panel changes the four CodeNum values; once they match, UnLocked becomes active
// and the box opens. The camera has to face the right target before a generator call, as each call
// depends on what is ahead.
AnimationClipPtr Clip(const std::string& name, float seconds) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  clip->AddPositionTrack("", {{0.0f, Vec3{0, 0, 0}}, {seconds, Vec3{0, 0.1f, 0}}});
  return clip;
}

// The seed fixes the drawn code, so a given seed gives the same digits in every run and a failure
// can be repeated.
WorldOptions Seeded(uint64_t seed) {
  WorldOptions options;
  options.seed = seed;
  return options;
}

// Targets around the camera: the tank ahead (+z), the disc player to the right (+x),
// the keypad behind (-z).
struct CodeWorld {
  explicit CodeWorld(uint64_t seed = 1) : world(Seeded(seed)) {
    world.SetLayerName(kPlayerLayer, "Player");
    GameObject* player = world.CreateObject("Player");
    player->SetLayer(kPlayerLayer);
    // The box reaches 0.4 m to each side of the player's origin, and the camera sits at that
    // origin, so every look starts inside this collider.
    player->AddComponent<BoxCollider>()->size = {0.8f, 2, 0.8f};
    camera = world.CreateObject("Camera", player);
    camera->SetLayer(kPlayerLayer);

    tank = Target("Tank", {0, 0, 2});
    cabinet = Target("Cabinet", {2, 0, 0});
    keypad = Target("Keypad", {0, 0, -2});

    GameObject* holder = world.CreateObject("Inventory");
    inventory = holder->AddComponent<InventoryController>();
    // Goes through the addresses of the three members, so that each gets an object of its own
    // before the inventory is given them.
    for (GameObject** o : {&dropText, &bensinHand, &crowbarHand}) *o = world.CreateObject("Shown", holder);
    inventory->DropText = dropText;
    inventory->BensinHand = bensinHand;
    inventory->CrowbarHand = crowbarHand;

    GameObject* controller = world.CreateObject("GameController");
    unlocked = world.CreateObject("UnLocked", controller);
    // Starts inactive because its becoming active is the sign of a matched code, which both the
    // lock and the tests look at.
    unlocked->SetActive(false);
    code = controller->AddComponent<CodeNumbers>();
    code->UnLocked = unlocked;

    menu = world.CreateObject("CodePanel");
    menu->SetActive(false);
    // The index is the digit: sprites[d] is the picture for d, which the wrap test relies on when
    // it compares pictures.
    for (int i = 0; i < 10; ++i) sprites.push_back(std::make_shared<Sprite>());
    panel = menu->AddComponent<CodePlatta>();
    panel->GameController = code;
    panel->NumberSprites = sprites;
    // Walks the panel's four picture fields in order, so images[0] belongs to position 1 and
    // images[3] to position 4.
    for (Ref<Image>* bild : {&panel->Code1Bild, &panel->Code2Bild, &panel->Code3Bild, &panel->Code4Bild}) {
      images.push_back(world.CreateObject("Digit", menu)->AddComponent<Image>());
      *bild = images.back();
    }

    GameObject* disc = world.CreateObject("Disc");
    skiva = disc->AddComponent<Animation>();
    // The disc's clip lasts 2 s and the arm's 1 s; a test that wants to see either playing must
    // look soon after PlaySound.
    skiva->AddClip(Clip("Skiva", 2));
    GameObject* arm = world.CreateObject("Arm");
    skivaArm = arm->AddComponent<Animation>();
    skivaArm->AddClip(Clip("skivaarm", 1));
    soundHolder = world.CreateObject("Crackle");
    soundHolder->SetActive(false);
    GameObject* speaker = world.CreateObject("Speaker");
    audio = speaker->AddComponent<AudioSource>();
    audio->playOnAwake = false;

    GameObject* captionHolder = world.CreateObject("Captions");
    captions = captionHolder->AddComponent<SpokenCodeCaptions>();
    GameObject* line = world.CreateObject("Line", captionHolder);
    line->SetActive(false);
    captions->Caption = line->AddComponent<Text>();

    generatorObject = world.CreateObject("Generator");
    generator = generatorObject->AddComponent<CodeGenerator>();
    generator->GameController = code;
    generator->CodePlattaMenu = menu;
    generator->skiva = skiva;
    generator->skivaArm = skivaArm;
    generator->Inventory = inventory;
    generator->camera = &camera->transform();
    generator->putGasCollider = tank;
    generator->putSoundCollider = cabinet;
    generator->codePlattaCollider = keypad;
    // Clip d is named after its digit, which is how Listen knows what was said. Each is 4000
    // samples at 8000 Hz, so 0.5 s of silence, shorter than the 1.25 s between digits; that leaves
    // a gap in which the source is not playing.
    for (int d = 0; d < 10; ++d)
      generator->numberSpeechs.push_back(
          AudioClip::FromSamples(std::vector<float>(4000, 0.0f), 8000, 1, std::to_string(d)));
    generator->soundHolder = soundHolder;
    generator->CodeAudio = audio;
    generator->Captions = captions;

    box = world.CreateObject("CodeBox");
    box->SetTag("CodeBox");
    boxClips = box->AddComponent<Animation>();
    boxClips->AddClip(Clip("lodaUt", 1));
    lock = box->AddComponent<BoxCodeLockedOpen>();
    lock->UnLocked = unlocked;
    lock->AnimName = "lodaUt";
    lock->GameController = generator;
  }

  // The box is not turned toward the camera. The tank at z = 2 is therefore met at 1.9 m, but the
  // cabinet at x = 2 at 1.5 m and on its 0.2 m edge, so the camera has to be aimed at its middle.
  GameObject* Target(const std::string& name, Vec3 at) {
    GameObject* o = world.CreateObject(name);
    o->transform().SetPosition(at);
    o->AddComponent<BoxCollider>()->size = {1, 1, 0.2f};
    return o;
  }
  // Yaw is in degrees: 0 looks at the tank, 90 at the cabinet and 180 at the keypad.
  void Face(float yaw) { camera->transform().SetEulerAngles({0, yaw, 0}); }
  void Run(float seconds, float dt = kFrame) {
    // The small margin absorbs rounding in the summed float, so Run(kFrame) makes exactly one step
    // and Run(0.5f) ten rather than eleven.
    for (float t = 0; t < seconds - 1e-4f; t += dt) world.Step(dt);
  }
  // Leaves the camera on the tank, so a caller has to turn it before using another target.
  void Fuel() {
    inventory->HaveBensin = true;
    Face(0);
    generator->PutGasCan();
  }
  // Dials the code on the panel with the position and plus controls.
  void Dial(const std::vector<int>& digits) {
    // Positions count from 1, the vector from 0. Plus wraps from 9 to 0, so any digit is reached
    // in nine presses at most, for example 4 to 3 by way of 9 and 0. A value outside 0 to 9 would
    // never be reached and the loop would not end. No frame passes between presses.
    for (int i = 0; i < 4; ++i) {
      panel->SetCodeIndex(i + 1);
      int* current[] = {&code->CodeNum1, &code->CodeNum2, &code->CodeNum3, &code->CodeNum4};
      while (*current[i] != digits[size_t(i)]) panel->Plus();
    }
  }

  // The world owns the objects and components the raw pointers below refer to, so they are good
  // only while it lives and the object has not been destroyed.
  World world;
  GameObject *camera, *tank, *cabinet, *keypad, *dropText, *bensinHand, *crowbarHand, *unlocked, *menu;
  GameObject *soundHolder, *generatorObject, *box;
  InventoryController* inventory;
  CodeNumbers* code;
  CodePlatta* panel;
  std::vector<SpritePtr> sprites;
  std::vector<Image*> images;
  Animation *skiva, *skivaArm, *boxClips;
  AudioSource* audio;
  SpokenCodeCaptions* captions;
  CodeGenerator* generator;
  BoxCodeLockedOpen* lock;
};

// After the first frame: the code is drawn.
CodeWorld& Started(CodeWorld& w) {
  w.Run(kFrame);
  return w;
}

TEST(CodeLock, TheDiscPlayerNeedsTheGeneratorFuelledWithTheCanInHand) {
  CodeWorld w;
  Started(w);
  w.Face(90);
  w.generator->PlaySound();
  EXPECT_FALSE(w.soundHolder->activeSelf()) << "before fuelling";

  w.Face(0);
  w.generator->PutGasCan();  // no can in hand
  EXPECT_FALSE(w.generator->gasCanPutted);
  w.inventory->HaveBensin = true;
  w.Face(90);
  w.generator->PutGasCan();  // looking at the disc player, not the tank
  EXPECT_FALSE(w.generator->gasCanPutted);
  // A refused attempt must not use up the can.
  EXPECT_TRUE(w.inventory->HaveBensin);

  w.Face(0);
  w.generator->PutGasCan();
  EXPECT_TRUE(w.generator->gasCanPutted);
  EXPECT_TRUE(w.generator->CanPlay);
  EXPECT_FALSE(w.inventory->HaveBensin) << "the can left the hand";
  w.Face(90);
  w.generator->PlaySound();
  EXPECT_TRUE(w.soundHolder->activeSelf());
  EXPECT_TRUE(w.skiva->IsPlaying("Skiva"));
  EXPECT_TRUE(w.skivaArm->IsPlaying("skivaarm"));
  EXPECT_FALSE(w.generator->CanPlay);
  w.generator->PlaySound();  // while speaking: nothing new starts
  // A second speech would run as a second sequence and make this 2.
  EXPECT_EQ(w.world.RunningSequenceCount(), 1u);
}

// The digits heard, with the times (since the start) at which each began.
struct Heard {
  std::string digits;
  std::vector<float> at;
};

// Steps the world and notes a digit whenever the source is found playing a clip other than the
// last one noted. Times are read after the step, so a digit can be noted up to one frame after it
// began.
Heard Listen(CodeWorld& w, float seconds) {
  Heard h;
  const AudioClip* last = nullptr;
  const float start = float(w.world.time().time);
  for (float t = 0; t < seconds; t += kFrame) {
    w.world.Step(kFrame);
    if (w.audio->isPlaying() && w.audio->playingClip().get() != last) {
      last = w.audio->playingClip().get();
      h.digits += last->name();
      h.at.push_back(float(w.world.time().time) - start);
    }
    // Forgetting the clip in the silence between digits lets a repeated one count again: a code
    // with 3 twice in a row is heard as 33, not as a single 3.
    if (!w.audio->isPlaying()) last = nullptr;
  }
  return h;
}

TEST(CodeLock, TheSpokenDigitsAreTheLoggedCodeInOrderAndOnTime) {
  for (uint64_t seed : {3u, 11u, 12345u}) {
    SCOPED_TRACE(seed);
    // Has to exist before the first frame, as the code is logged when it is drawn.
    LogCapture log;
    CodeWorld w(seed);
    Started(w);
    std::string logged;
    for (const std::string& m : log.Messages(LogLevel::Info))
      if (m.rfind("Doğru Kod: ", 0) == 0) logged = m.substr(std::string("Doğru Kod: ").size());
    ASSERT_EQ(logged.size(), 4u);
    w.Fuel();
    w.Face(90);
    w.generator->PlaySound();
    // The last digit is due at 2.25 + 3 * 1.25 = 6 s, so 8 s hears it out and leaves time for
    // CanPlay to come back.
    Heard h = Listen(w, 8.0f);
    EXPECT_EQ(h.digits, logged);
    ASSERT_EQ(h.at.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(h.at[i], 2.25f + 1.25f * i, kFrame + 1e-3f) << i;
    EXPECT_TRUE(w.generator->CanPlay) << "may be played again";
  }
}

TEST(CodeLock, CaptionsShowEachDigitAsSpokenOnlyWhenChosen) {
  for (int chosen : {0, 1}) {
    SCOPED_TRACE(chosen);
    CodeWorld w(7);
    // Set before the first frame, so the choice is in place however early the captions read it.
    // The other round leaves the preference unset and so tests the default.
    if (chosen) w.world.prefs().SetInt("Captions", 1);
    Started(w);
    const std::vector<int>& code = w.code->TrueCode;
    w.Fuel();
    w.Face(90);
    w.generator->PlaySound();
    GameObject& line = w.captions->Caption->gameObject();
    std::vector<std::string> shown;
    Heard heard;
    // The last digit comes at about 6 s and the line goes 3 s later, so 12 s covers both.
    for (float t = 0; t < 12; t += kFrame) {
      w.world.Step(kFrame);
      // The line stays up for many frames, so a text is stored only when it differs from the last
      // one stored. As it grows with each digit, four digits give four entries.
      if (line.activeSelf() && (shown.empty() || shown.back() != w.captions->Caption->text))
        shown.push_back(w.captions->Caption->text);
    }
    if (!chosen) {
      EXPECT_TRUE(shown.empty());
      continue;
    }
    // Grows along with the caption: for a code starting 4, 0 the first two texts are "Disc: 4" and
    // "Disc: 4  0", with one space after the colon and two between digits.
    std::string expected = "Disc:";
    ASSERT_EQ(shown.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      expected += (i ? "  " : " ") + std::to_string(code[i]);
      EXPECT_EQ(shown[i], expected);
    }
    EXPECT_FALSE(line.activeSelf()) << "gone 3 s after the last digit";
  }
}

TEST(CodeLock, PlusAndMinusWrapAndNeedAPosition) {
  struct Case {
    int index, start;
    bool plus;
    int result;
  };
  // The first two cases wrap at either end, the next two do not, and the last three use indexes
  // outside 1 to 4, where a press must change nothing.
  const Case cases[] = {{1, 0, false, 9}, {2, 9, true, 0},  {3, 4, true, 5}, {4, 4, false, 3},
                        {0, 4, true, 4},  {5, 4, false, 4}, {-1, 4, true, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    CodeWorld w;
    Started(w);
    int* digits[] = {&w.code->CodeNum1, &w.code->CodeNum2, &w.code->CodeNum3, &w.code->CodeNum4};
    // Written straight into the fields, which redraws nothing. The pictures checked below can be
    // right only if the panel calls refresh all four, even with no valid position.
    for (int* d : digits) *d = c.start;
    w.panel->SetCodeIndex(c.index);
    c.plus ? w.panel->Plus() : w.panel->Minus();
    for (int i = 0; i < 4; ++i) {
      const int expected = i + 1 == c.index ? c.result : c.start;
      EXPECT_EQ(*digits[i], expected) << "position " << i + 1;
      EXPECT_EQ(w.images[size_t(i)]->sprite, w.sprites[size_t(expected)]) << "picture " << i + 1;
    }
  }
}

TEST(CodeLock, ThePanelStopsTimeWhileTheChecksRunAndTheLastDigitOpensTheBoxOnce) {
  CodeWorld w(3);
  Started(w);
  // With 0000 the undialled panel would match at once and the box would be open before the test
  // begins.
  ASSERT_NE(w.code->TrueCode, (std::vector<int>{0, 0, 0, 0}));
  w.Face(180);
  w.generator->CodePlatta();
  EXPECT_TRUE(w.menu->activeSelf());
  EXPECT_EQ(w.world.time().timeScale, 0);
  w.generator->CodePlatta();  // a second press while it is open
  EXPECT_TRUE(w.menu->activeSelf());

  const double before = w.world.time().time;
  std::vector<int> code = w.code->TrueCode;
  std::vector<int> almost = code;
  // One too high, with 9 becoming 0, so a single Minus always gives the right digit. Dialling up
  // to it usually passes through the full code, which must not open the box, so the match has to
  // be judged in a frame and not at a press.
  almost[3] = (almost[3] + 1) % 10;
  w.Dial(almost);
  w.Run(0.5f);
  EXPECT_EQ(w.world.time().time, before) << "scaled time stands still";
  EXPECT_FALSE(w.lock->Opened);

  w.panel->SetCodeIndex(4);
  w.panel->Minus();  // the last matching digit
  w.Run(2 * kFrame);
  EXPECT_TRUE(w.unlocked->activeSelf());
  EXPECT_TRUE(w.lock->Opened);
  EXPECT_FALSE(w.menu->activeSelf());
  EXPECT_EQ(w.world.time().timeScale, 1);
  EXPECT_TRUE(w.boxClips->IsPlaying("lodaUt"));
  EXPECT_EQ(w.box->tag(), "Untagged");

  // The clip lasts 1 s, so after this it can only be playing if the box was opened a second time.
  w.Run(1.5f);  // the clip has ended
  w.panel->Plus();
  w.Dial(code);
  w.Run(2 * kFrame);
  EXPECT_FALSE(w.boxClips->IsPlaying("lodaUt")) << "opens once";
  EXPECT_FALSE(w.menu->activeSelf());
}

TEST(CodeLock, ADrawnZeroZeroZeroZeroOpensTheBoxInTheFirstFrame) {
  // The first seed whose code is 0000.
  uint64_t seed = 1;
  for (;; ++seed) {
    Random r(seed);
    // Repeats the draw the world makes from the same seed: four digits from 0 to 9 in order. It
    // holds only while those are the first numbers the world takes; an added earlier draw would
    // make the TrueCode check below fail. About one seed in ten thousand fits.
    if (r.Range(0, 10) == 0 && r.Range(0, 10) == 0 && r.Range(0, 10) == 0 && r.Range(0, 10) == 0) break;
  }
  CodeWorld w(seed);
  // The dialled digits start at 0, so this code matches without a press.
  w.Run(kFrame);
  EXPECT_EQ(w.code->TrueCode, (std::vector<int>{0, 0, 0, 0}));
  EXPECT_TRUE(w.lock->Opened);
  EXPECT_TRUE(w.boxClips->IsPlaying("lodaUt"));
}

TEST(CodeLock, ADigitWithoutASpokenClipIsAnErrorNotAStrayRead) {
  CodeWorld w(3);
  Started(w);
  // With the list empty, whichever digit comes first has no clip.
  w.generator->numberSpeechs.resize(0);
  w.Fuel();
  w.Face(90);
  LogCapture log;
  w.generator->PlaySound();
  // Long enough to pass 2.25 s, when the first digit is due.
  w.Run(3);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "numberSpeechs"));
  EXPECT_FALSE(w.audio->isPlaying());
}

}  // namespace
}  // namespace ash::test
