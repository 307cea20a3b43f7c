/*
 * Checks how animation clips play, blend and load, and how a look-at constraint overrides them, by
 * stepping a real World and reading back the transforms and fields that were moved. Playback tests
 * build a Rig, add clips made in code, start one and step. A clip that has just been started
 * samples 0 s in its first frame, so tests that need exact times call Step once before Run.
 * Loading tests read JSON directly, from files or through a scene, and look for parts of the error
 * text. A LogCapture has to exist before the calls whose messages it counts.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/anim/Animation.h"
#include "engine/anim/LookAtConstraint.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "tests/support/Frames.h"

using namespace ash;

namespace {

// One sixtieth of a second: further down, 36 of these frames make 0.6 s.
constexpr float kDt = ash::test::kFrameTime;

// A player on /Rig with a child /Rig/Head, stepped at a fixed frame time.
struct Rig {
  // Must stay the first member. Members are initialised in the order they are declared, and the
  // pointers below are made from this world.
  World world;
  GameObject* root = world.CreateObject("Rig");
  GameObject* head = world.CreateObject("Head", root);
  Animation* anim = root->AddComponent<Animation>();

  void Run(float seconds) { ash::test::Simulate(world, seconds); }
  float HeadX() const { return head->transform().localPosition().x; }
};

// Moves the x of the child "Head" from one value to another. With equal values the pose is
// constant, so in a blend x shows the weights directly. The path is relative to the object that
// holds the player.
AnimationClipPtr SlideClip(const std::string& name, float from, float to, float seconds, WrapMode wrap) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  clip->wrap = wrap;
  clip->AddPositionTrack("Head", {{0, {from, 0, 0}}, {seconds, {to, 0, 0}}});
  return clip;
}

// The poses are constant at 1 and 3, so during the fade x is 1 + 2w, where w is the share of
// "walk". Calling CrossFade again each frame must let the running fade go on; if every call
// restarted it, "walk" would never take over.
TEST(Animation, CrossFadeRequestedEveryFrameEndsOnTheNewClipAlone) {
  Rig r;
  r.anim->AddClip(SlideClip("idle", 1, 1, 1, WrapMode::Loop));
  r.anim->AddClip(SlideClip("walk", 3, 3, 1, WrapMode::Loop));
  r.anim->Play("idle");
  r.Run(0.1f);
  EXPECT_FLOAT_EQ(r.HeadX(), 1);

  // Halfway through the default fade both clips count about equally.
  for (int i = 0; i < 8; ++i) {
    r.anim->CrossFade("walk");
    r.world.Step(kDt);
  }
  // The tolerance allows a share of "walk" between 0.425 and 0.575.
  EXPECT_NEAR(r.HeadX(), 2, 0.15f);
  EXPECT_TRUE(r.anim->IsPlaying("idle"));

  for (int i = 0; i < 10; ++i) {
    r.anim->CrossFade("walk");
    r.world.Step(kDt);
  }
  // After 18 frames, 0.3 s in all, the fade is over. The old clip has stopped, rather than playing
  // on with no weight.
  EXPECT_FALSE(r.anim->IsPlaying("idle"));
  EXPECT_TRUE(r.anim->IsPlaying("walk"));
  EXPECT_FLOAT_EQ(r.anim->GetWeight("walk"), 1);
  EXPECT_FLOAT_EQ(r.HeadX(), 3);
}

TEST(Animation, CrossFadeToAPlayingClipKeepsItsTimeAndPlayRewinds) {
  Rig r;
  r.anim->AddClip(SlideClip("walk", 0, 4, 4, WrapMode::Loop));
  r.anim->Play("walk");
  r.Run(1);
  // The clip is already playing, so this must not rewind it; a rewind would make the time below
  // read 0.
  r.anim->CrossFade("walk");
  r.world.Step(kDt);
  EXPECT_NEAR(r.anim->GetTime("walk"), 1, 1e-3f);  // 61 frames: the first one samples 0 s
  r.anim->Play("walk");
  r.world.Step(kDt);
  EXPECT_NEAR(r.anim->GetTime("walk"), 0, 1e-6f);
  EXPECT_NEAR(r.HeadX(), 0, 1e-6f);
}

TEST(Animation, SpeedAndTimeScaleSetThePace) {
  struct Case {
    float speed, timeScale, expectedX;
  };
  // The clip moves 1 m per second of clip time; 0.5 s of frames are run.
  const Case cases[] = {{1, 1, 0.5f}, {2, 1, 1}, {0.5f, 1, 0.25f}, {0, 1, 0}, {2, 0.5f, 0.5f}, {1, 0, 0}};
  for (const Case& c : cases) {
    Rig r;
    r.anim->AddClip(SlideClip("bob", 0, 10, 10, WrapMode::Once));
    r.world.SetTimeScale(c.timeScale);
    // Set before Play, so the case also shows that starting a clip keeps its speed.
    r.anim->SetSpeed("bob", c.speed);
    r.anim->Play("bob");
    r.world.Step(kDt);  // a clip's first sample is its start
    r.Run(0.5f);
    EXPECT_NEAR(r.HeadX(), c.expectedX, 1e-3f) << "speed " << c.speed << " time scale " << c.timeScale;
    EXPECT_FLOAT_EQ(r.anim->GetSpeed("bob"), c.speed);
  }
}

TEST(Animation, SpeedChangedWhilePlayingTakesEffectAtOnce) {
  Rig r;
  r.anim->AddClip(SlideClip("bob", 0, 10, 10, WrapMode::Once));
  r.anim->Play("bob");
  r.world.Step(kDt);
  r.Run(1);
  r.anim->SetSpeed("bob", 3);
  r.Run(1);
  // One second at speed 1 gives 1 and the next at speed 3 adds 3. Applying the new speed to the
  // whole time played would give 6 instead.
  EXPECT_NEAR(r.HeadX(), 4, 1e-3f);
}

TEST(Animation, LengthIsTheLastKeyOverAllTracks) {
  Rig r;
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "shake";
  clip->AddPositionTrack("Head", {{0.2f, {}}, {0.8f, {1, 0, 0}}});
  clip->AddEulerTrack("", {{1.5f, {0, 10, 0}}, {0, {}}});  // keys out of order are sorted
  clip->AddFloatTrack("", "AudioSource.volume", {{0.4f, 1}});
  r.anim->AddClip(clip);
  // The Euler track supplies the 1.5. Had its keys been left unsorted, its last one would be at 0
  // s and the result would be 0.8, from the position track.
  EXPECT_FLOAT_EQ(r.anim->ClipLength("shake"), 1.5f);
  EXPECT_FLOAT_EQ(AnimationClip{}.length(), 0);
}

TEST(Animation, WrapModesAfterTheLastKey) {
  struct Case {
    WrapMode wrap;
    bool playing;
    float x;
  };
  // 2.5 s into a clip that slides from 0 to 2 over 2 s.
  const Case cases[] = {{WrapMode::Once, false, 2}, {WrapMode::Clamp, true, 2}, {WrapMode::Loop, true, 0.5f}};
  for (const Case& c : cases) {
    Rig r;
    r.anim->AddClip(SlideClip("c", 0, 2, 2, c.wrap));
    r.anim->Play("c");
    r.world.Step(kDt);
    r.Run(2.5f);
    EXPECT_EQ(r.anim->IsPlaying("c"), c.playing) << int(c.wrap);
    EXPECT_NEAR(r.HeadX(), c.x, 1e-3f) << int(c.wrap);
  }
}

TEST(Animation, OnceClipEndsOnItsLastPoseAndGameCodeMayMoveItAfterwards) {
  Rig r;
  r.anim->AddClip(SlideClip("open", 0, 1, 0.5f, WrapMode::Once));
  r.anim->Play("open");
  r.Run(1);
  EXPECT_FALSE(r.anim->IsPlaying());
  EXPECT_FLOAT_EQ(r.HeadX(), 1);
  // A clip that was still playing would write its own pose over this on the next frame.
  r.head->transform().SetLocalPosition({5, 0, 0});
  r.Run(0.1f);
  EXPECT_FLOAT_EQ(r.HeadX(), 5);
}

TEST(Animation, UnknownClipNamesLogAnErrorAndChangeNothing) {
  Rig r;
  r.anim->AddClip(SlideClip("walk", 0, 4, 4, WrapMode::Loop));
  r.anim->Play("walk");
  r.Run(0.5f);
  LogCapture log;
  r.anim->Play("Walk");
  r.anim->CrossFade("run");
  r.anim->Stop("run");
  r.anim->SetSpeed("run", 3);
  EXPECT_EQ(r.anim->ClipLength("run"), 0);
  EXPECT_FALSE(r.anim->IsPlaying("run"));
  // One error for each of the six calls, the two queries included. Names are case-sensitive, so
  // "Walk" does not find "walk".
  EXPECT_EQ(log.Count(LogLevel::Error), 6u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no clip named \"Walk\""));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "/Rig"));
  r.Run(0.5f);
  EXPECT_TRUE(r.anim->IsPlaying("walk"));
  // Of the 60 frames run, the first samples 0 s, so x is 59/60, about 0.983. The tolerance of 0.02
  // covers that frame.
  EXPECT_NEAR(r.HeadX(), 1, 0.02f);
}

TEST(Animation, StopOneOrAll) {
  Rig r;
  r.anim->AddClip(SlideClip("a", 0, 4, 4, WrapMode::Loop));
  r.anim->AddClip(SlideClip("b", 0, 4, 4, WrapMode::Loop));
  r.anim->Play("a");
  // The long fade keeps both clips playing, so Stop is tried on a clip that is still fading out.
  r.anim->CrossFade("b", 10);
  r.world.Step(kDt);
  r.anim->Stop("a");
  EXPECT_FALSE(r.anim->IsPlaying("a"));
  EXPECT_TRUE(r.anim->IsPlaying("b"));
  r.anim->Stop();
  EXPECT_FALSE(r.anim->IsPlaying());
}

TEST(Animation, TrackOnAnAudioVolumeMovesTheVolume) {
  Rig r;
  auto* source = r.root->AddComponent<AudioSource>();
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "FadeDown";
  // An empty path means the object that holds the player. The property names a component and one
  // of its float fields.
  clip->AddFloatTrack("", "AudioSource.volume", {{0, 1}, {2, 0}});
  r.anim->AddClip(clip);
  r.anim->Play("FadeDown");
  r.world.Step(kDt);
  EXPECT_FLOAT_EQ(source->volume, 1);
  r.Run(1);
  EXPECT_NEAR(source->volume, 0.5f, 1e-3f);
  // This runs to 2.5 s, past the last key at 2 s, and the volume stays at that key's value.
  r.Run(1.5f);
  EXPECT_FLOAT_EQ(source->volume, 0);

  // Keys outside 0..1 still leave the volume within it.
  auto loud = std::make_shared<AnimationClip>();
  loud->name = "Loud";
  loud->AddFloatTrack("", "AudioSource.volume", {{0, 3}});
  r.anim->AddClip(loud);
  r.anim->Play("Loud");
  r.world.Step(kDt);
  EXPECT_FLOAT_EQ(source->volume, 1);
}

TEST(Animation, TrackOnACameraFieldOfViewZoomsTheCamera) {
  Rig r;
  auto* camera = r.head->AddComponent<Camera>();
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "Zoom";
  clip->AddFloatTrack("Head", "Camera.fieldOfView", {{0, 60}, {1, 30}});
  r.anim->AddClip(clip);
  r.anim->Play("Zoom");
  r.world.Step(kDt);
  r.Run(0.5f);
  // Halfway between 60 and 30.
  EXPECT_NEAR(camera->fieldOfView, 45, 0.05f);
  r.Run(1);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 30) << "held at the last key";
}

// Three of the four tracks fail, each for a different reason. The fourth must still move the head,
// so one bad track does not stop the clip.
TEST(Animation, TracksWhoseTargetIsMissingAreSkippedWithAWarning) {
  Rig r;
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "c";
  clip->AddPositionTrack("Nope", {{0, {1, 0, 0}}});
  clip->AddFloatTrack("Head", "AudioSource.volume", {{0, 0.5f}});
  clip->AddFloatTrack("", "Animation.playAutomatically", {{0, 0.5f}});  // a bool, not a float
  clip->AddPositionTrack("Head", {{0, {2, 0, 0}}});
  r.anim->AddClip(clip);
  LogCapture log;
  r.anim->Play("c");
  r.world.Step(kDt);
  EXPECT_EQ(log.Count(LogLevel::Warning), 3u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no object at path \"Nope\""));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no component \"AudioSource\""));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no float field \"Animation.playAutomatically\""));
  EXPECT_FLOAT_EQ(r.HeadX(), 2);
}

TEST(Animation, EulerKeysTurnPerAxisAndQuaternionKeysTakeTheShortArc) {
  Rig r;
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "spin";
  // As rotations, 0 and 360 degrees are the same, so blending quaternions would not turn the head
  // at all. Blending the angles gives 180 halfway.
  clip->AddEulerTrack("Head", {{0, {0, 0, 0}}, {1, {0, 360, 0}}});
  // A turn of 270 degrees ends where one of -90 does. The short arc is the latter, so halfway is
  // -45 and not 135.
  clip->AddRotationTrack("", {{0, Quat::Identity()}, {1, Quat::AngleAxis(270, Vec3::Up())}});
  r.anim->AddClip(clip);
  r.anim->Play("spin");
  r.world.Step(kDt);
  r.Run(0.5f);
  EXPECT_LT(Angle(r.head->transform().localRotation(), Quat::AngleAxis(180, Vec3::Up())), 0.5f);
  EXPECT_LT(Angle(r.root->transform().localRotation(), Quat::AngleAxis(-45, Vec3::Up())), 0.5f);
}

TEST(Animation, DisabledPlayerIsNotSampledAndKeepsItsPlace) {
  Rig r;
  r.anim->AddClip(SlideClip("walk", 0, 4, 4, WrapMode::Loop));
  r.anim->Play("walk");
  r.Run(0.5f);
  r.anim->SetEnabled(false);
  r.Run(1);
  EXPECT_NEAR(r.HeadX(), 0.5f, 0.02f);
  r.anim->SetEnabled(true);
  r.Run(0.5f);
  // The clip goes on from 0.5 s and reaches 1. Had its time run on during the disabled second, x
  // would be about 2.
  EXPECT_NEAR(r.HeadX(), 1, 0.02f);
}

// ---- Clip files and scene fields ---------------------------------------------------

TEST(AnimationClip, SceneLoadsClipFilesAndInlineClipsAndPlaysTheDefault) {
  World w;
  std::string err;
  ash::Result<> loaded = w.LoadSceneFromJson(R"({"objects":[{"name":"Door","components":[
      {"type":"AudioSource","fields":{"playOnAwake":false}},
      {"type":"Animation","fields":{"defaultClip":"lodaUt","clips":[
        "tests/data/clips/door_open.json",
        {"name":"lodaIn","tracks":[{"path":"Hinge","property":"rotation","keys":[{"t":0,"v":[0,90,0]},{"t":1,"v":[0,0,0]}]}]}
      ]}}],
      "children":[{"name":"Hinge"}]}]})",
                                             "door.json");
  err = loaded.error();
  ASSERT_TRUE(loaded) << err;
  auto* anim = w.Find("Door")->GetComponent<Animation>();
  auto* source = w.Find("Door")->GetComponent<AudioSource>();
  EXPECT_FLOAT_EQ(anim->ClipLength("lodaUt"), 1.2f);
  EXPECT_FLOAT_EQ(anim->ClipLength("lodaIn"), 1);
  // The default clip is already playing once loading returns, before any Step.
  EXPECT_TRUE(anim->IsPlaying("lodaUt"));
  for (int i = 0; i < 37; ++i) w.Step(kDt);  // the first frame samples 0 s, then 0.6 s pass
  // 0.6 s is half of the clip's 1.2 s.
  EXPECT_NEAR(w.FindByPath("/Door/Hinge")->transform().localEulerAngles().y, 45, 1);
  EXPECT_NEAR(source->volume, 0.25f, 1e-3f);
}

TEST(AnimationClip, FaultsNameTheFileAndTheTrack) {
  struct Case {
    const char* json;
    const char* message;
  };
  // An empty message marks a clip that must load. Each text has to be valid JSON, because parse
  // would throw before the clip checks run. 1e39 fits a double, so the parser takes it, but it is
  // beyond the largest float, about 3.4e38.
  const Case cases[] = {
      {R"({"tracks":[]} )", ""},
      {R"({"wrap":"pingpong","tracks":[]})", "clip.json: wrap: expected \"once\", \"loop\" or \"clamp\""},
      {R"({"speed":2,"tracks":[]})", "clip.json: speed: unknown clip key"},
      {R"({"name":"x"})", "a clip needs an array \"tracks\""},
      {R"({"tracks":[{"property":"position","keys":[]}]})",
       "tracks[0]: a track needs a non-empty array \"keys\""},
      {R"({"tracks":[{"property":"colour","keys":[{"t":0,"v":1}]}]})",
       "tracks[0]: property: \"colour\" is not"},
      {R"({"tracks":[{"path":"/Abs","property":"position","keys":[{"t":0,"v":[0,0,0]}]}]})",
       "must be relative"},
      {R"({"tracks":[{"property":"position","keys":[{"t":0,"v":[0,0]}]}]})",
       "tracks[0].keys[0]: v: expected an array of 3 numbers"},
      {R"({"tracks":[{"property":"rotation","keys":[{"t":0,"v":[0,0,0,1]},{"t":1,"v":[0,90,0]}]}]})",
       "tracks[0].keys[1]: v: expected a quaternion"},
      {R"({"tracks":[{"property":"position","keys":[{"t":1,"v":[0,0,0]},{"t":0.5,"v":[0,0,0]}]}]})",
       "keys must be sorted by time"},
      {R"({"tracks":[{"property":"A.b","keys":[{"t":-1,"v":0}]}]})", "t: expected a time in seconds >= 0"},
      {R"({"tracks":[{"property":"A.b","keys":[{"t":0,"v":"loud"}]}]})",
       "v: expected a number, got a string"},
      {R"({"tracks":[{"property":"A.b","keys":[{"t":0,"v":1e39}]}]})",
       "tracks[0].keys[0]: v: a number beyond"},
      {R"({"tracks":[{"property":"position","keys":[{"t":1e39,"v":[0,0,0]}]}]})", "t: expected a time"},
      {R"({"tracks":[{"property":"position","keys":[{"t":0,"v":[0,-1e39,0]}]}]})", "out of range"},
      {R"({"tracks":[{"property":"rotation","keys":[{"t":0,"v":[0,0,0,0]}]}]})", "a quaternion of length 0"},
      {R"({"wrap":[[["once"]]],"tracks":[]})",
       "wrap: expected \"once\", \"loop\" or \"clamp\", got an array"},
  };
  for (const Case& c : cases) {
    auto clip = AnimationClip::FromJson(nlohmann::json::parse(c.json), "clip.json");
    const std::string& err = clip.error();
    // The empty message needs its own branch, since searching for it would succeed in any error
    // text.
    if (std::string(c.message).empty()) {
      EXPECT_TRUE(clip) << c.json << ": " << err;
      continue;
    }
    EXPECT_FALSE(clip) << c.json;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.json << " gave: " << err;
  }
}

// A clip file is read with the one nesting limit; its messages quote no whole value.
TEST(AnimationClip, DeepOrHugeValuesInAClipFileAreRefusedInAShortMessage) {
  // The process id keeps test runs going on at the same time out of each other's directory.
  const std::filesystem::path root =
      std::filesystem::path(testing::TempDir()) / ("clip-files-" + std::to_string(getpid()));
  std::filesystem::create_directories(root / "assets");
  // The first file breaks the nesting limit of 64 with 100000 arrays. The second is shallow, but
  // its "wrap" is an unknown word of 1048576 characters, which the message must not repeat.
  std::string deep = R"({"tracks":[],"wrap":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
  std::string huge = R"({"tracks":[],"wrap":")" + std::string(1 << 20, 'x') + R"("})";
  std::ofstream(root / "assets" / "deep.json") << deep;
  std::ofstream(root / "assets" / "huge.json") << huge;
  WorldOptions o;
  // Makes the relative "assets/" paths below resolve inside the temporary directory.
  o.dataRoot = root.string();
  World world(o);
  const std::pair<const char*, const char*> cases[] = {
      {"assets/deep.json", "assets/deep.json: nested deeper than 64 levels"},
      {"assets/huge.json", "characters)"},
  };
  for (const auto& [file, message] : cases) {
    auto clip = AnimationClip::Load(world, file);
    EXPECT_FALSE(clip) << file;
    const std::string& err = clip.error();
    // Cut to 200 characters so that a failure here does not itself print a huge message.
    EXPECT_NE(err.find(message), std::string::npos) << file << ": " << err.substr(0, 200);
    EXPECT_LT(err.size(), 300u) << file;
  }
  std::filesystem::remove_all(root);
}

TEST(AnimationClip, SceneWithABadClipFailsNamingSceneObjectFieldAndClipFile) {
  World w;
  std::string err;
  ash::Result<> loaded = w.LoadSceneFromJson(
      R"({"objects":[{"name":"Door","components":[{"type":"Animation","fields":{"clips":["tests/data/clips/none.json"]}}]}]})",
      "door.json");
  err = loaded.error();
  EXPECT_FALSE(loaded);
  // The error is built up from the outside in: scene file, object path, field, element counted
  // from 0, then the clip file.
  EXPECT_NE(
      err.find(
          "door.json: /Door: Animation.clips: element 0: tests/data/clips/none.json: clip file not found"),
      std::string::npos)
      << err;
}

// ---- Look-at constraint ------------------------------------------------------------

TEST(LookAtConstraint, AimsWhileEnabledAndLeavesTheClipPoseWhenDisabled) {
  Rig r;
  GameObject* target = r.world.CreateObject("Target");
  target->transform().SetPosition({10, 0, 0});
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "idle";
  clip->wrap = WrapMode::Loop;
  // Both keys hold the same angle, so the clip writes -30 degrees to the head whenever it is
  // sampled. The aim is only visible if the constraint acts after the clip in a frame.
  clip->AddEulerTrack("Head", {{0, {0, -30, 0}}, {1, {0, -30, 0}}});
  r.anim->AddClip(clip);
  r.anim->Play("idle");
  // The constraint sits on the root but turns the head, which is its source.
  auto* look = r.root->AddComponent<LookAtConstraint>();
  look->source = &r.head->transform();
  look->target = &target->transform();

  r.Run(0.2f);
  EXPECT_LT(Angle(r.head->transform().forward(), Vec3::Right()), 0.1f);

  // The target moves: the aim follows on the next frame.
  target->transform().SetPosition({0, 0, -10});
  r.world.Step(kDt);
  EXPECT_LT(Angle(r.head->transform().forward(), -Vec3::Forward()), 0.1f);

  look->SetEnabled(false);
  r.world.Step(kDt);
  // One frame is enough to return to the clip's pose, because the clip kept playing while the
  // constraint overrode it.
  EXPECT_LT(Angle(r.head->transform().localRotation(), Quat::FromEuler(0, -30, 0)), 0.1f);
}

TEST(LookAtConstraint, WithoutATargetLogsOnceAndLeavesTheTransform) {
  Rig r;
  auto* look = r.head->AddComponent<LookAtConstraint>();
  r.head->transform().SetLocalEulerAngles({0, 20, 0});
  LogCapture log;
  r.Run(0.5f);
  // Half a second is 30 frames, so an error logged per frame would count 30.
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "'target' of LookAtConstraint on '/Rig/Head'"));
  EXPECT_LT(Angle(r.head->transform().localRotation(), Quat::FromEuler(0, 20, 0)), 0.01f);
  (void)look;
}

}  // namespace
