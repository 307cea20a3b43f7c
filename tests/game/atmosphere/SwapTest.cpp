// What nightmare mode swaps: textures of materials, the music's clip, and the chase
// music's cross-fade.
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/atmosphere/ChangeMusicNightmare.h"
#include "game/atmosphere/ChangeNightmareTextures.h"
#include "game/atmosphere/ChangeTexturesNightmare.h"
#include "game/atmosphere/FadeMusics.h"
#include "game/enemies/EnemyAIMom.h"
#include "game/enemies/EnemyAIVorna.h"
#include "tests/support/Frames.h"

namespace ash::test {
namespace {

// Tests the components that react to the stored "Nightmare" key by swapping textures or music, and
// the one that fades between normal and chase music. Small worlds set up a component with named
// textures or clips, step some frames, and read back texture names, recorded audio starts or
// volumes. The names are what the tests compare, so textures and clips that must be told apart
// carry different ones. Component fields are filled before the first step, since some components
// act just once.
TexturePtr Tex(const char* name) { return Texture::Solid(Color::White(), name); }

struct TextureWorld {
  // materialCount materials, each starting with the texture "old".
  explicit TextureWorld(int nightmare, size_t materialCount, bool menu = false) {
    // -1 stores nothing, which is how the cases express a missing key.
    if (nightmare >= 0) world.prefs().SetInt("Nightmare", nightmare);
    GameObject* o = world.CreateObject("Wall");
    renderer = o->AddComponent<MeshRenderer>();
    for (size_t i = 0; i < materialCount; ++i) {
      renderer->materials.push_back(std::make_shared<Material>());
      // The materials may share one texture object because a swap replaces the pointer in a
      // material, not the texture. The member is ready here, since members are initialised before
      // the constructor body runs.
      renderer->materials.back()->mainTexture = old;
    }
    swap = o->AddComponent<ChangeTexturesNightmare>();
    swap->Menu = menu;
    swap->normalTextureMain = Tex("n0"), swap->normalTextureSecondary = Tex("n1");
    swap->normalTextureTertiary = Tex("n2");
    swap->nightmareTextureMain = Tex("m0"), swap->nightmareTextureSecondary = Tex("m1");
    swap->nightmareTextureTertiary = Tex("m2");
    // The component's first frame runs inside the constructor, so Names() already shows the result
    // of the swap. Anything that must be in place before that frame has to come in as a
    // constructor argument.
    world.Step(kFrameTime);
  }
  std::string Names() const {
    std::string s;
    // Joins the names in material order with single spaces, so three swapped materials read "m0 m1
    // m2" and the order of the slots is checked along with the textures.
    for (auto& m : renderer->materials) s += (s.empty() ? "" : " ") + m->mainTexture->name();
    return s;
  }
  World world;
  TexturePtr old = Tex("old");
  MeshRenderer* renderer;
  ChangeTexturesNightmare* swap;
};

TEST(ChangeTexturesNightmare, SwapsUpToThreeMaterialsOnCreationWhileTheKeyExists) {
  struct Case {
    int nightmare;  // -1: not stored
    size_t materials;
    const char* expected;
  };
  // A stored 2 gives the normal set, so just the value 1 selects nightmare here.
  const Case cases[] = {
      {1, 1, "m0"},       {1, 2, "m0 old"},  // fewer than three: only the first
      {0, 2, "n0 old"},   {1, 3, "m0 m1 m2"},
      {0, 3, "n0 n1 n2"}, {1, 4, "m0 m1 m2 old"},  // past the third: never
      {2, 3, "n0 n1 n2"}, {-1, 3, "old old old"},  // no key: nothing changes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Nightmare " << c.nightmare << ", " << c.materials << " materials");
    TextureWorld t(c.nightmare, c.materials);
    EXPECT_EQ(t.Names(), c.expected);
  }
}

TEST(ChangeTexturesNightmare, WithMenuOnItFollowsTheStoreEveryFrameAndOtherwiseOnlyOnce) {
  // Both worlds have already had their first frame with the key at 0 and show "n0 n1 n2". The key
  // then turns to 1, and one more frame separates the component that keeps reading from the one
  // that has finished.
  TextureWorld menu(0, 3, true), house(0, 3, false);
  for (TextureWorld* t : {&menu, &house}) {
    t->world.prefs().SetInt("Nightmare", 1);
    t->world.Step(kFrameTime);
  }
  EXPECT_EQ(menu.Names(), "m0 m1 m2");
  EXPECT_EQ(house.Names(), "n0 n1 n2");
}

TEST(ChangeTexturesNightmare, ARendererWithoutMaterialsReportsIt) {
  // The capture has to exist before the world, because the error is raised by the step inside
  // TextureWorld's constructor.
  LogCapture log;
  TextureWorld t(1, 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "objRenderer"));
}

// Unlike ChangeTexturesNightmare, which leaves materials alone without a key, this component takes
// a missing key as nightmare. A stored value other than 1, such as 3, still means normal.
TEST(ChangeNightmareTextures, FirstMaterialOfTheMeshOrElseTheSkinnedRendererAbsentKeyMeansNightmare) {
  struct Case {
    const char* what;
    int nightmare;
    bool mesh, skinned;
    const char* meshTexture;
    const char* skinnedTexture;
  };
  const Case cases[] = {
      {"no key", -1, true, false, "nightmare", ""},
      {"nightmare", 1, true, false, "nightmare", ""},
      {"normal", 0, true, false, "normal", ""},
      {"other value", 3, true, false, "normal", ""},
      {"mesh renderer first", 1, true, true, "nightmare", "old"},
      {"skinned only", 0, false, true, "", "normal"},
      {"neither", 1, false, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World world;
    if (c.nightmare >= 0) world.prefs().SetInt("Nightmare", c.nightmare);
    GameObject* o = world.CreateObject("Floor");
    auto withMaterials = [](RendererComponent* r) {
      // Two materials are made so that the second can show that nothing past the first is touched.
      for (int i = 0; i < 2; ++i) {
        r->materials.push_back(std::make_shared<Material>());
        r->materials.back()->mainTexture = Tex("old");
      }
      return r;
    };
    RendererComponent* mesh = c.mesh ? withMaterials(o->AddComponent<MeshRenderer>()) : nullptr;
    RendererComponent* skinned = c.skinned ? withMaterials(o->AddComponent<SkinnedMeshRenderer>()) : nullptr;
    auto* swap = o->AddComponent<ChangeNightmareTextures>();
    swap->Normal = Tex("normal");
    swap->Nightmare = Tex("nightmare");
    // Capturing from before the first frame covers the "neither" case too: an object with no
    // renderer is accepted without an error.
    LogCapture log;
    world.Step(kFrameTime);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    // The renderer pointer is null when the case leaves that renderer out, so the empty names in
    // the table are never compared.
    if (mesh) {
      EXPECT_EQ(mesh->materials[0]->mainTexture->name(), c.meshTexture);
      EXPECT_EQ(mesh->materials[1]->mainTexture->name(), "old");
    }
    if (skinned) {
      EXPECT_EQ(skinned->materials[0]->mainTexture->name(), c.skinnedTexture);
    }
  }
}

AudioClipPtr Clip(const char* name) {
  // 8000 samples at a rate of 8000 make a clip of one second.
  return AudioClip::FromSamples(std::vector<float>(8000, 0.1f), 8000, 1, name);
}

struct MusicWorld {
  explicit MusicWorld(bool menu) {
    GameObject* o = world.CreateObject("Music");
    source = o->AddComponent<AudioSource>();
    // With automatic playing off, the starts in the recorder come from the component under test
    // and not from the source waking up.
    source->playOnAwake = false;
    source->loop = true;
    music = o->AddComponent<ChangeMusicNightmare>();
    music->Normal = Clip("normal");
    music->Nightmare = Clip("nightmare");
    music->Menu = menu;
  }
  // Clips started so far, in order, as the audio device saw them.
  std::vector<std::string> Starts() {
    return world.GetSystem<AudioSystem>()->recorder().Clips(AudioEvent::Kind::Started);
  }
  World world;
  AudioSource* source;
  ChangeMusicNightmare* music;
};

// The component must remember which clip it started last. If it started the clip on each frame,
// the five frames spent in one mode would record five starts instead of one.
TEST(ChangeMusicNightmare, EachChangeOfModeRestartsTheMusicOnce) {
  MusicWorld t(true);
  t.world.Step(kFrameTime);
  EXPECT_TRUE(t.Starts().empty()) << "no key: nothing";
  t.world.prefs().SetInt("Nightmare", 1);
  for (int i = 0; i < 5; ++i) t.world.Step(kFrameTime);
  t.world.prefs().SetInt("Nightmare", 0);
  for (int i = 0; i < 5; ++i) t.world.Step(kFrameTime);
  t.world.prefs().SetInt("Nightmare", 1);
  t.world.Step(kFrameTime);
  // The whole list is compared, so an extra start, a missing one or a wrong order fails. Three
  // changes of the key give exactly three starts.
  EXPECT_EQ(t.Starts(), (std::vector<std::string>{"nightmare", "normal", "nightmare"}));
  EXPECT_EQ(t.source->clip->name(), "nightmare");
  // The two flags mark which mode's clip was started last: after a nightmare start Played is set
  // and Played2 is cleared, which lets the next change back to normal start its clip again.
  EXPECT_TRUE(t.music->Played);
  EXPECT_FALSE(t.music->Played2);
}

TEST(ChangeMusicNightmare, WithMenuOffItOnlyFindsItsSource) {
  MusicWorld t(false);
  t.world.prefs().SetInt("Nightmare", 1);
  for (int i = 0; i < 3; ++i) t.world.Step(kFrameTime);
  EXPECT_EQ(t.music->Sound.Get(), t.source);
  EXPECT_TRUE(t.Starts().empty());
  // The key is set to nightmare, so an empty clip shows that Menu, not the store, held the swap
  // back.
  EXPECT_EQ(t.source->clip, nullptr);
}

struct ChaseWorld {
  ChaseWorld() {
    auto hunter = [&](const char* name) {
      GameObject* o = world.CreateObject(name);
      return o;
    };
    GameObject* momObject = hunter("Mom");
    mom = momObject->AddComponent<EnemyAIMom>();
    mom->SetEnabled(false);  // only its flag is read here
    GameObject* vornaObject = hunter("Vorna");
    vorna = vornaObject->AddComponent<EnemyAIVorna>();
    vorna->SetEnabled(false);
    parent = world.CreateObject("NormalParent");
    GameObject* normalObject = world.CreateObject("Normal", parent);
    normal = normalObject->AddComponent<AudioSource>();
    GameObject* huntingObject = world.CreateObject("Hunting");
    // The chase music's object starts inactive, so the fade has to activate it before it can be
    // heard.
    huntingObject->SetActive(false);
    hunting = huntingObject->AddComponent<AudioSource>();
    for (AudioSource* s : {normal, hunting}) {
      s->clip = Clip("music");
      s->loop = true;
      // Both sources start at 0.5, a value that neither should keep. The 0 and 1 expected after
      // one frame must therefore have been set by the component.
      s->volume = 0.5f;
    }
    fade = world.CreateObject("Fade")->AddComponent<FadeMusics>();
    fade->huntingMusic = huntingObject;
    fade->normalMusic = normalObject;
    fade->normalMusicParent = parent;
    fade->Mom = momObject;
    fade->Vorna = vornaObject;
    huntingObjectPtr = huntingObject;
  }
  void Run(float seconds) { Simulate(world, seconds); }
  World world;
  EnemyAIMom* mom;
  EnemyAIVorna* vorna;
  GameObject* parent;
  GameObject* huntingObjectPtr;
  AudioSource* normal;
  AudioSource* hunting;
  FadeMusics* fade;
};

TEST(FadeMusics, ChaseMusicFadesInWhileEitherHunterSeesThePlayerAndBack) {
  // The two hunters raise differently named flags, seeplayer and seeplayer4. A fresh world for
  // each pass shows that either one alone is enough.
  for (bool byMom : {true, false}) {
    SCOPED_TRACE(byMom ? "the mother" : "the old woman");
    ChaseWorld t;
    t.Run(kFrameTime);
    EXPECT_EQ(float(t.hunting->volume), 0) << "on creation";
    EXPECT_EQ(float(t.normal->volume), 1);
    EXPECT_FALSE(t.huntingObjectPtr->activeSelf());
    (byMom ? t.mom->seeplayer : t.vorna->seeplayer4) = true;
    // One second moves each volume by 0.3 in opposite directions: chase 0 to 0.3, normal 1 to 0.7.
    t.Run(1);
    EXPECT_TRUE(t.huntingObjectPtr->activeSelf());
    EXPECT_NEAR(t.hunting->volume, 0.3f, 0.01f);
    EXPECT_NEAR(t.normal->volume, 0.7f, 0.01f);
    // Four seconds at 0.3 per second would add 1.2, so this also checks that the volumes stop
    // exactly at 1 and 0.
    t.Run(3);
    EXPECT_EQ(float(t.hunting->volume), 1);
    EXPECT_EQ(float(t.normal->volume), 0);
    (byMom ? t.mom->seeplayer : t.vorna->seeplayer4) = false;
    t.Run(4);
    EXPECT_EQ(float(t.hunting->volume), 0);
    EXPECT_EQ(float(t.normal->volume), 1);
    // Volumes never go below 0, so the objects stay active, silent.
    EXPECT_TRUE(t.huntingObjectPtr->activeSelf());
    EXPECT_TRUE(t.parent->activeSelf());
  }
}

TEST(FadeMusics, AChaseThatEndsMidFadeReversesBothFromWhereTheyStand) {
  ChaseWorld t;
  t.Run(kFrameTime);
  t.mom->seeplayer = true;
  t.Run(1.0f);
  // The volumes are read in the middle of the fade, at about 0.3 and 0.7. Half a second back gives
  // 0.15 and 0.85, and half a second forward returns to these values. A fade that restarted from
  // its end points would jump away from them.
  const float hunting = t.hunting->volume, normal = t.normal->volume;
  t.mom->seeplayer = false;
  t.Run(0.5f);
  EXPECT_NEAR(t.hunting->volume, hunting - 0.15f, 0.01f);
  EXPECT_NEAR(t.normal->volume, normal + 0.15f, 0.01f);
  t.mom->seeplayer = true;  // and straight back into a chase
  t.Run(0.5f);
  EXPECT_NEAR(t.hunting->volume, hunting, 0.01f);
  EXPECT_NEAR(t.normal->volume, normal, 0.01f);
}

TEST(FadeMusics, ADestroyedHunterChasesNobodyAndAnUnsetOneIsAnError) {
  ChaseWorld t;
  t.Run(kFrameTime);
  t.mom->seeplayer = true;
  // Two seconds of chase bring the hunting music to about 0.6, so there is something left to fade
  // when the hunters go.
  t.Run(2);
  LogCapture log;
  // The mother is destroyed with her seeplayer flag still true, so the flag of a destroyed hunter
  // must not keep the chase going. The raw pointers mom and vorna must not be used after this.
  t.world.Destroy(&t.mom->gameObject());
  t.world.Destroy(&t.vorna->gameObject());
  t.Run(4);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  EXPECT_EQ(float(t.hunting->volume), 0) << "the chase music fades out after the ending";
  // Reset turns the reference into one that was never set. That case is reported as an error,
  // while a reference to a destroyed object was silent above.
  t.fade->Vorna.Reset();
  t.Run(kFrameTime);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Vorna"));
}

}  // namespace
}  // namespace ash::test
