// Timing of sequences and scheduled calls, in frames of exact binary lengths.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "tests/engine/core/CoreTestSupport.h"

namespace ash::test {
namespace {

using Lines = std::vector<std::string>;

// Gives a test a fresh world and a pointer to the Spy on object "/A". The world owns the Spy, so
// the pointer is good only while that object and that world live.
class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The journal is static and outlasts a test, so it is emptied first. The second Clear drops
    // whatever was logged while the new world was built and the former one, if there was one, was
    // torn down.
    Journal::Clear();
    world = MakeSpyWorld();
    spy = &SpyOn(*world, "/A");
    Journal::Clear();
  }
  std::unique_ptr<World> world;
  Spy* spy = nullptr;
};

// The name is taken by value so that the coroutine keeps its own copy across suspensions; a
// reference to the caller's temporary would dangle after the first one. The log comes before the
// wait, so the last step still needs one more resume before the sequence ends.
Sequence Steps(std::string name, int steps) {
  for (int i = 1; i <= steps; ++i) {
    Journal::Add(name + " step " + std::to_string(i));
    co_await NextFrame{};
  }
}

Sequence WaitThenLog(std::string name, float seconds) {
  co_await Wait{seconds};
  Journal::Add(name + " woke");
}

TEST_F(SchedulerTest, FirstStepRunsBeforeTheStarterGoesOn) {
  spy->onUpdate = [](Spy& s) {
    // The frame count has already been raised when Update runs, so the first frame reads 1.
    // Without this check each update would start another sequence.
    if (s.world().time().frameCount != 1) return;
    s.StartSequence("S", Steps("S", 2));
    Journal::Add("starter goes on");
  };
  // Frame 1 runs step 1 inside StartSequence, frame 2 runs step 2, and frame 3 only resumes past
  // the last NextFrame, which ends the sequence and brings the running count to 0.
  StepFrames(*world, 3, 0.25f);
  EXPECT_EQ(Journal::Lines(),
            (Lines{"Update A", "S step 1", "starter goes on", "Update A", "S step 2", "Update A"}));
  EXPECT_EQ(world->RunningSequenceCount(), 0u);
}

TEST_F(SchedulerTest, StopFromInsideItsOwnStepLetsTheStepFinish) {
  // The lambda captures nothing and takes the Spy as a parameter, because parameters are kept in
  // the coroutine frame while captures would stay behind in the lambda object.
  auto selfStopping = [](Spy& s) -> Sequence {
    Journal::Add("before stop");
    s.StopSequence("S");
    Journal::Add("after stop");
    // The stop takes effect at this suspension: the code up to here completes and nothing after it
    // is resumed.
    co_await NextFrame{};
    Journal::Add("never");
  };
  spy->StartSequence("S", selfStopping(*spy));
  StepFrames(*world, 3, 0.25f);
  EXPECT_EQ(Journal::Count("before stop"), 1u);
  EXPECT_EQ(Journal::Count("after stop"), 1u);
  EXPECT_EQ(Journal::Count("never"), 0u);
  EXPECT_EQ(world->RunningSequenceCount(), 0u);
}

TEST_F(SchedulerTest, StopByNameEndsEveryRunningSequenceOfThatNameOnThatObjectOnly) {
  Spy* sibling = spy->gameObject().AddComponent<Spy>();
  GameObject* b = world->CreateObject("B");
  Spy* other = b->AddComponent<Spy>();
  spy->StartSequence("S", Steps("S1", 10));
  spy->StartSequence("S", Steps("S2", 10));
  spy->StartSequence("T", Steps("T", 10));
  sibling->StartSequence("S", Steps("Sibling.S", 10));
  other->StartSequence("S", Steps("B.S", 10));
  LogCapture log;
  spy->StopSequence("S");
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
  // Drops the step 1 lines written when the sequences started, so the counts below see only what
  // the next frame resumes.
  Journal::Clear();
  world->Step(0.25f);
  EXPECT_EQ(Journal::Count("S1"), 0u);
  EXPECT_EQ(Journal::Count("S2"), 0u);
  // A stop matches by object and name, so it reaches the sibling component's "S" as well, while
  // "T" and the "S" on object B go on.
  EXPECT_EQ(Journal::Count("Sibling.S step 2"), 0u) << "another component of the same object";
  EXPECT_EQ(Journal::Count("T step 2"), 1u);
  EXPECT_EQ(Journal::Count("B.S step 2"), 1u);
}

TEST_F(SchedulerTest, StoppingANameThatMatchesNothingWarns) {
  LogCapture log;
  spy->StopSequence("Nope");
  // An ASSERT, because the next lines index the first message and must not run when there is none.
  ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
  EXPECT_NE(log.Messages(LogLevel::Warning)[0].find("'Nope'"), std::string::npos);
  EXPECT_NE(log.Messages(LogLevel::Warning)[0].find(spy->gameObject().Path()), std::string::npos);
}

TEST_F(SchedulerTest, WaitsFollowTheTimeScaleAndStandStillAtZero) {
  struct Case {
    float scale;
    int frames;  // frames of 0.25 s run
    bool woke;
  };
  // At scale 1 four frames add up to exactly 1.0 s. At scale 0.5 a frame adds 0.125 s, so seven
  // give 0.875 and the eighth reaches 1.0. At scale 0 the wait gets no nearer its end.
  for (Case c : {Case{1, 3, false}, Case{1, 4, true}, Case{0.5f, 7, false}, Case{0.5f, 8, true},
                 Case{0, 100, false}}) {
    // Called again by hand so that each case starts with a new world, an empty journal and a Spy
    // pointer into that new world.
    SetUp();
    world->SetTimeScale(c.scale);
    spy->StartSequence("W", WaitThenLog("W", 1.0f));
    StepFrames(*world, c.frames, 0.25f);
    EXPECT_EQ(Journal::Count("W woke"), c.woke ? 1u : 0u) << "scale " << c.scale << ", frames " << c.frames;
    EXPECT_EQ(Journal::Count("Update A"), size_t(c.frames)) << "frame steps run at every scale";
  }
}

TEST_F(SchedulerTest, ScaledFrameTimeFollowsTheScaleAndUnscaledTimeGoesOn) {
  struct Frame {
    float scale, dt;
    float delta;            // expected scaled frame time
    double time, unscaled;  // expected clocks after the frame
  };
  // The rows share one world and its clocks add up, so their order matters. Row two adds 0.5 *
  // 0.25 = 0.125 to the scaled clock, giving 0.375, while the unscaled clock goes from 0.25 to
  // 0.5.
  const Frame frames[] = {
      {1, 0.25f, 0.25f, 0.25, 0.25},
      {0.5f, 0.25f, 0.125f, 0.375, 0.5},
      {0, 0.25f, 0, 0.375, 0.75},
      {2, 0.25f, 0.5f, 0.875, 1.0},
      {1, -1, 0, 0.875, 1.0},  // a negative frame counts as none
      {1, std::nanf(""), 0, 0.875, 1.0},
      {-1, 0.25f, 0, 0.875, 1.25},  // scales below 0 and NaN stop time
      {std::nanf(""), 0.25f, 0, 0.875, 1.5},
  };
  uint64_t count = 0;
  for (const Frame& f : frames) {
    world->SetTimeScale(f.scale);
    world->Step(f.dt);
    const Time& t = world->time();
    SCOPED_TRACE("scale " + std::to_string(f.scale) + ", dt " + std::to_string(f.dt));
    EXPECT_EQ(t.deltaTime, f.delta);
    // NaN and negative frame lengths are expected to read as 0 here too, not only in the scaled
    // time.
    EXPECT_EQ(t.unscaledDeltaTime, std::isfinite(f.dt) && f.dt > 0 ? f.dt : 0);
    EXPECT_DOUBLE_EQ(t.time, f.time);
    EXPECT_DOUBLE_EQ(t.unscaledTime, f.unscaled);
    // Frames of no length still count, so the number goes up on each row.
    EXPECT_EQ(t.frameCount, ++count);
  }
  // A pause set during a frame step leaves that frame's time as it was.
  world->SetTimeScale(1);
  spy->onUpdate = [](Spy& s) { s.world().SetTimeScale(0); };
  world->Step(0.25f);
  EXPECT_EQ(world->time().deltaTime, 0.25f);
  world->Step(0.25f);
  EXPECT_EQ(world->time().deltaTime, 0.0f);
}

// The pause neither adds to the wait nor resets it: 0.5 s before it, 0.75 after the first frame
// that follows, 1.0 after the second.
TEST_F(SchedulerTest, AWaitResumesOnTheFrameItsTimeHasPassedAfterAPause) {
  spy->StartSequence("W", WaitThenLog("W", 1.0f));
  StepFrames(*world, 2, 0.25f);  // 0.5 s waited
  world->SetTimeScale(0);
  StepFrames(*world, 50, 0.25f);
  world->SetTimeScale(1);
  StepFrames(*world, 1, 0.25f);
  EXPECT_EQ(Journal::Count("W woke"), 0u);
  StepFrames(*world, 1, 0.25f);
  EXPECT_EQ(Journal::Count("W woke"), 1u);
}

TEST_F(SchedulerTest, ZeroWaitAndNextFrameNeverResumeInTheFrameThatStartedThem) {
  spy->onUpdate = [](Spy& s) {
    // A wait of 0 s is already over when it starts, yet it must hold until frame 2; otherwise a
    // loop of zero waits could spin within one frame.
    if (s.world().time().frameCount == 1) s.StartSequence("Z", WaitThenLog("Z", 0));
  };
  world->Step(0.25f);
  EXPECT_EQ(Journal::Count("Z woke"), 0u);
  world->Step(0.25f);
  EXPECT_EQ(Journal::Count("Z woke"), 1u);
}

TEST_F(SchedulerTest, ScheduledCallsOfOneNameAllRunAndFollowTheTimeScale) {
  spy->label = "A";
  spy->Invoke("Tick", 0.5f);
  spy->Invoke("Tick", 0.5f);
  spy->Invoke("Tick", 1.0f);
  // At 0.25 s nothing is due, and at 0.5 s both calls of the same name run, neither replacing the
  // other. The third has 0.5 s left, which the paused frames don't use up.
  world->Step(0.25f);
  EXPECT_EQ(Journal::Count("Tick"), 0u);
  world->Step(0.25f);
  EXPECT_EQ(Journal::Count("Tick"), 2u);
  world->SetTimeScale(0);
  StepFrames(*world, 20, 0.25f);
  EXPECT_EQ(Journal::Count("Tick"), 2u);
  world->SetTimeScale(1);
  StepFrames(*world, 2, 0.25f);
  EXPECT_EQ(Journal::Count("Tick"), 3u);
  EXPECT_EQ(world->ScheduledCallCount(), 0u);
}

TEST_F(SchedulerTest, ARepeatingCallRunsAtItsPeriodAndCatchesUpOnLongFrames) {
  // The first argument after the name is the delay to the first call, the second the period from
  // then on.
  spy->InvokeRepeating("Tick", 0.5f, 0.25f);
  std::vector<size_t> ticksAfterFrame;
  for (int i = 0; i < 5; ++i) {
    world->Step(0.25f);
    ticksAfterFrame.push_back(Journal::Count("Tick"));
  }
  EXPECT_EQ(ticksAfterFrame, (std::vector<size_t>{0, 1, 2, 3, 4}));  // at 0.5, 0.75, 1.0, 1.25
  // This frame spans 1.25 to 2.25 s, so four calls fall due in it and the total goes from 4 to 8.
  world->Step(1.0f);                                                 // 1.5, 1.75, 2.0, 2.25
  EXPECT_EQ(Journal::Count("Tick"), 8u);
}

TEST_F(SchedulerTest, UnknownOperationIsLoggedAndSchedulesNothing) {
  LogCapture log;
  spy->Invoke("NoSuchOperation", 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Spy.NoSuchOperation"));
  // No frame has been stepped, so the name must be refused by Invoke itself and not when the call
  // falls due.
  EXPECT_EQ(world->ScheduledCallCount(), 0u);
}

TEST_F(SchedulerTest, SequencesAndCallsEndWithTheirObjectButNotWithTheComponentsEnabledFlag) {
  spy->StartSequence("Pulse");
  spy->InvokeRepeating("Tick", 0.5f, 0.5f);
  // Disabling the component silences its Update, but its sequence and its scheduled calls keep
  // running.
  spy->SetEnabled(false);
  StepFrames(*world, 4, 0.25f);  // to 1.0 s: pulses at 0, 0.5, 1.0; ticks at 0.5, 1.0
  EXPECT_EQ(Journal::Count("Pulse"), 3u);
  EXPECT_EQ(Journal::Count("Tick"), 2u);
  EXPECT_EQ(Journal::Count("Update"), 0u);

  // The Spy goes with its object, so from here on only the journal and the world's own counts are
  // read.
  world->Destroy(&spy->gameObject());
  world->Step(0.25f);
  StepFrames(*world, 8, 0.25f);
  EXPECT_EQ(Journal::Count("Pulse"), 3u);
  EXPECT_EQ(Journal::Count("Tick"), 2u);
  EXPECT_EQ(world->RunningSequenceCount(), 0u);
  EXPECT_EQ(world->ScheduledCallCount(), 0u);
}

TEST_F(SchedulerTest, DeactivatingTheObjectEndsItsSequencesAndThoseOfItsChildren) {
  GameObject* child = world->CreateObject("C", &spy->gameObject());
  Spy* childSpy = child->AddComponent<Spy>();
  childSpy->label = "C";
  world->Step(0.25f);
  spy->StartSequence("Pulse");
  childSpy->StartSequence("Pulse");
  // Off and on again with no frame between: the sequences must stay ended, not resume with the
  // object. Each Pulse therefore keeps the single line it logged at its start.
  spy->gameObject().SetActive(false);
  spy->gameObject().SetActive(true);
  StepFrames(*world, 4, 0.25f);
  EXPECT_EQ(Journal::Count("Pulse A"), 1u);
  EXPECT_EQ(Journal::Count("Pulse C"), 1u);
  EXPECT_EQ(world->RunningSequenceCount(), 0u);
}

TEST_F(SchedulerTest, StartingOnAnInactiveObjectIsAnErrorAndRunsNothing) {
  LogCapture log;
  spy->gameObject().SetActive(false);
  // Steps builds its coroutine before StartSequence can refuse it, so the zero count also relies
  // on the body not running on creation.
  spy->StartSequence("S", Steps("S", 1));
  EXPECT_EQ(Journal::Count("S step"), 0u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "inactive"));
}

}  // namespace
}  // namespace ash::test
