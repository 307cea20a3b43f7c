// The contract between Scene1 and the generator, code lock, keys, ending and props.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/enemies/EnemyAIVorna.h"
#include "game/house/BoxCodeLockedOpen.h"
#include "game/house/CodeGenerator.h"
#include "game/house/CodeNumbers.h"
#include "game/house/CodePlatta.h"
#include "game/house/EndTrigger.h"
#include "game/house/KistKeyCounter.h"
#include "game/house/ObjectSounds.h"

namespace ash::test {
namespace {

// The preferences are written before the load, so whatever reads them as the scene starts finds
// both modes off.
struct PuzzlesScene {
  PuzzlesScene() {
    // Neither mode: the house has a sky (darker mode takes it away).
    world.prefs().SetInt("Darker", 0);
    world.prefs().SetInt("Nightmare", 0);
    std::string error;
    ash::Result<> loaded = world.LoadSceneNow("Scene1");
    error = loaded.error();
    EXPECT_TRUE(loaded) << error;
    world.Step(1.0f / 60);
  }
  // A missing component is recorded as a failure, but null is still returned. A caller that cannot
  // go on without it needs its own ASSERT_TRUE.
  template <typename T>
  T* Find() {
    T* c = world.FindComponent<T>();
    EXPECT_TRUE(c);
    return c;
  }
  World world;
};

// The operations a button runs, as "Type.Operation(argument)".
std::vector<std::string> Runs(World& world, const std::string& path) {
  // A missing object or one without a Button gives an empty list, so the caller's comparison fails
  // instead of crashing.
  std::vector<std::string> out;
  GameObject* o = world.FindByPath(path);
  if (!o || !o->GetComponent<Button>()) return out;
  for (const auto& b : o->GetComponent<Button>()->onClick.bindings) {
    // Keeps what follows the first '#'. Without a '#', find gives npos, and npos + 1 wraps to 0,
    // so the whole description is kept.
    std::string d = b.description.substr(b.description.find('#') + 1);
    // The argument is written as JSON, so the number 3 ends up as "(3)".
    if (b.argument) d += "(" + b.argument->dump() + ")";
    out.push_back(d);
  }
  return out;
}

TEST(Scene1Puzzles, TheGeneratorDiscPlayerAndPanelAreWiredAsTheComponentsExpect) {
  PuzzlesScene s;
  auto* generator = s.Find<CodeGenerator>();
  ASSERT_TRUE(generator);
  // Each target must be an object of its own with a collider, apart from the generator, so that
  // hitting one can be told from hitting another part.
  for (GameObject* target : {generator->putGasCollider.Get(), generator->putSoundCollider.Get(),
                             generator->codePlattaCollider.Get()}) {
    ASSERT_TRUE(target);
    EXPECT_TRUE(target->GetComponent<Collider>()) << target->Path();
    EXPECT_NE(target, &generator->gameObject());
  }
  ASSERT_EQ(generator->numberSpeechs.size(), 10u);
  for (auto& clip : generator->numberSpeechs) {
    ASSERT_TRUE(clip);
    // Both limits are exclusive: a clip of 1.0 s passes, one of 1.25 s fails.
    EXPECT_GT(clip->length(), 0.3f);
    EXPECT_LT(clip->length(), 1.25f) << "spoken within its slot";
  }
  EXPECT_TRUE(generator->CodeAudio && generator->soundHolder && generator->skiva && generator->skivaArm);
  EXPECT_GT(generator->skiva->ClipLength("Skiva"), 0);
  EXPECT_GT(generator->skivaArm->ClipLength("skivaarm"), 0);
  EXPECT_FALSE(generator->CodePlattaMenu->activeSelf());

  // The path comes from the menu the generator refers to, so the panel may be moved or renamed,
  // but its child buttons must keep these names. They are looked up while the menu is inactive.
  const std::string panel = generator->CodePlattaMenu->Path();
  // Positions count from 1, not 0. Comparing whole lists also means that each button runs this one
  // operation and nothing else: Position3 must give exactly "CodePlatta.SetCodeIndex(3)".
  for (int i = 1; i <= 4; ++i)
    EXPECT_EQ(Runs(s.world, panel + "/Position" + std::to_string(i)),
              (std::vector<std::string>{"CodePlatta.SetCodeIndex(" + std::to_string(i) + ")"}));
  EXPECT_EQ(Runs(s.world, panel + "/Plus"), (std::vector<std::string>{"CodePlatta.Plus"}));
  EXPECT_EQ(Runs(s.world, panel + "/Minus"), (std::vector<std::string>{"CodePlatta.Minus"}));
  EXPECT_EQ(Runs(s.world, panel + "/Close"), (std::vector<std::string>{"CodeGenerator.CloseCodeMenu"}));
  EXPECT_EQ(s.world.FindByPath(panel)->GetComponent<CodePlatta>()->NumberSprites.size(), 10u);

  auto* box = s.Find<BoxCodeLockedOpen>();
  // The lock and the number display must share one object, since a marker switched on by one side
  // would go unseen by the other if each had its own.
  EXPECT_EQ(box->UnLocked.Get(), s.Find<CodeNumbers>()->UnLocked.Get()) << "one marker";
  EXPECT_GT(box->GetComponent<Animation>()->ClipLength(box->AnimName), 0);

  // The hand button serves several handlers at once, so only the presence of each operation is
  // checked. Their order is free and further ones are allowed.
  const auto use = Runs(s.world, "/Canvas/Controls/HandButton");
  for (const char* op : {"HandInteract.Click", "CodeGenerator.PutGasCan", "CodeGenerator.PlaySound",
                         "CodeGenerator.CodePlatta", "EndTrigger.OpenCoffin"})
    EXPECT_NE(std::find(use.begin(), use.end(), op), use.end()) << op;
  const auto take = Runs(s.world, "/Canvas/Controls/TakeButton");
  EXPECT_NE(std::find(take.begin(), take.end(), "KistKeyCounter.Take"), take.end());
}

TEST(Scene1Puzzles, SevenKeysEightCountPicturesAndTheCoffinThatNeedsThemAll) {
  PuzzlesScene s;
  std::vector<GameObject*> keys = s.world.FindObjectsWithTag("kistKey");
  int shown = 0;
  for (GameObject* key : keys) {
    // Tagged keys that are inactive are skipped, so an unused placement does not count toward the
    // seven.
    if (!key->activeInHierarchy()) continue;
    ++shown;
    EXPECT_TRUE(key->GetComponent<Collider>()) << key->Path();
  }
  EXPECT_EQ(shown, 7);
  auto* counter = s.Find<KistKeyCounter>();
  // Stops the test unless there are eight pictures, which keeps the index 7 below in range.
  ASSERT_EQ(counter->Keys.size(), 8u);
  auto* end = s.Find<EndTrigger>();
  ASSERT_TRUE(end);
  EXPECT_EQ(end->KeySprite, counter->Keys[7]) << "the same picture object";
  EXPECT_EQ(end->Keys.Get(), counter->kistKeySprite.Get());
  EXPECT_TRUE(end->Coffin->gameObject().GetComponent<Collider>());
  EXPECT_GT(end->Coffin->ClipLength("KistLockOpenNy"), 0);
  EXPECT_GT(end->NosEye1->ClipLength("NosEye"), 0);
  EXPECT_GT(end->NosEye2->ClipLength("NosEye2"), 0);
  EXPECT_TRUE(end->GetComponent<Collider>()->isTrigger);
  EXPECT_FALSE(end->End1->activeSelf());
  EXPECT_FALSE(end->EndText->activeSelf());
  EXPECT_GE(end->Enemy.size(), 2u);
  EXPECT_GE(end->UI.size(), 4u);
}

TEST(Scene1Puzzles, LoosePropsRestSilentlyAndTheSkyTurns) {
  PuzzlesScene s;
  // The sources are gathered first and then watched together, so every prop is observed through
  // the same frames.
  std::vector<AudioSource*> noises;
  for (GameObject* root : s.world.Roots())
    for (auto* prop : root->GetComponentsInChildren<ObjectSounds>(true)) {
      GameObject& g = prop->gameObject();
      EXPECT_TRUE(g.GetComponent<Rigidbody>() && g.GetComponent<Collider>()) << g.Path();
      EXPECT_TRUE(prop->Vorna) << g.Path();
      noises.push_back(g.GetComponent<AudioSource>());
    }
  EXPECT_GE(noises.size(), 3u);
  bool played = false;
  // 180 steps are three seconds of settling. The sources are polled after each step and the result
  // is only ever switched on, so a short sound that ends before the loop does is still caught.
  for (int i = 0; i < 180; ++i) {
    s.world.Step(1.0f / 60);
    for (AudioSource* n : noises) played |= n->isPlaying();
  }
  EXPECT_FALSE(played) << "settling on their shelves calls nobody";
  // The silence must hold on the listener's side too: no prop may have set this flag while it
  // settled.
  EXPECT_FALSE(s.Find<EnemyAIVorna>()->Heared);
  // Relies on the fixture having turned darker mode off. The rotation is read after the three
  // seconds above, so it has had time to grow.
  ASSERT_TRUE(RenderSettings::Of(s.world).skybox);
  EXPECT_GT(RenderSettings::Of(s.world).skybox->GetFloat("_Rotation"), 0);
}

}  // namespace
}  // namespace ash::test
