/*
 * Feeds finger events into TouchInput and checks the touches each frame shows. Injected events
 * wait in a queue until the world steps; a step shows one phase per finger and leaves the rest for
 * later frames. Each injection call answers at once whether it was accepted, judged by the state
 * the finger will have after the queue. Most tests compare a text form of the touch list, frame by
 * frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/PointerEvent.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/input/TouchInput.h"

namespace ash {
namespace {

// "1:Began@10,10 2:Stationary@..." for the touches of the frame.
std::string Describe(const TouchInput& in) {
  std::string out;
  for (const Touch& t : in.touches()) {
    if (!out.empty()) out += " ";
    out += std::to_string(t.fingerId) + ":" + TouchPhaseName(t.phase) + "@" +
           std::to_string(int(t.position.x)) + "," + std::to_string(int(t.position.y));
  }
  return out;
}

// One step of a script: what to inject before the frame, or null for nothing, and the touches
// expected after it.
struct Frame {
  std::function<void(TouchInput&)> inject;
  const char* touches;
};

void Play(const std::vector<Frame>& frames) {
  // One world serves the whole script, so fingers and queued events carry over from frame to
  // frame.
  World w;
  TouchInput& in = *w.GetSystem<TouchInput>();
  for (size_t i = 0; i < frames.size(); ++i) {
    if (frames[i].inject) frames[i].inject(in);
    w.Step(1.0f / 60);
    EXPECT_EQ(Describe(in), frames[i].touches) << "frame " << i + 1;
  }
}

TEST(TouchInput, OneChangeOfPhasePerFingerAndFrame) {
  Play({
      {[](TouchInput& in) {
         in.BeginTouch(1, {10, 10});
       },
       "1:Began@10,10"},
      {nullptr, "1:Stationary@10,10"},
      {[](TouchInput& in) {
         // Moves in a row merge, so the frame shows only the last position.
         in.MoveTouch(1, {20, 10}), in.MoveTouch(1, {30, 15});
       },
       "1:Moved@30,15"},
      // A tap between two frames still shows both phases, one frame each.
      {[](TouchInput& in) {
         in.BeginTouch(2, {100, 100}), in.EndTouch(2);
       },
       "1:Stationary@30,15 2:Began@100,100"},
      {nullptr, "1:Stationary@30,15 2:Ended@100,100"},
      {[](TouchInput& in) {
         // The move and the end are different phases, so the end waits a frame and keeps its own
         // position.
         in.MoveTouch(1, {40, 40}), in.EndTouch(1, {45, 45});
       },
       "1:Moved@40,40"},
      {nullptr, "1:Ended@45,45"},
      {nullptr, ""},
      {[](TouchInput& in) {
         in.BeginTouch(3, {5, 5}), in.MoveTouch(3, {6, 6}), in.CancelTouch(3);
       },
       "3:Began@5,5"},
      {nullptr, "3:Moved@6,6"},
      {nullptr, "3:Canceled@6,6"},
      {[](TouchInput& in) {
         // The finger number is reused at once, yet the second touch appears only after the first
         // has shown its end.
         in.BeginTouch(3, {7, 7}), in.EndTouch(3), in.BeginTouch(3, {8, 8});
       },
       "3:Began@7,7"},
      {nullptr, "3:Ended@7,7"},
      {nullptr, "3:Began@8,8"},
      // A move back to where the finger was is no movement.
      {[](TouchInput& in) {
         in.MoveTouch(3, {9, 9}), in.MoveTouch(3, {8, 8});
       },
       "3:Stationary@8,8"},
  });
}

TEST(TouchInput, DeltaIsTheMovementOfTheFrame) {
  World w;
  TouchInput& in = *w.GetSystem<TouchInput>();
  in.BeginTouch(0, {10, 10});
  w.Step(0.1f);
  EXPECT_EQ(in.GetTouch(0).deltaPosition, Vec2(0, 0));
  in.MoveTouch(0, {15, 20});
  in.MoveTouch(0, {25, 30});
  w.Step(0.1f);
  // Measured from the position in the last frame, not from the last move: (25,30) - (10,10) =
  // (15,20).
  EXPECT_EQ(in.GetTouch(0).deltaPosition, Vec2(15, 20));
  EXPECT_THROW(in.GetTouch(1), std::out_of_range);
  EXPECT_THROW(in.GetTouch(-1), std::out_of_range);
}

TEST(TouchInput, InjectionRefusesImpossibleFingerStates) {
  World w;
  TouchInput& in = *w.GetSystem<TouchInput>();
  EXPECT_FALSE(in.MoveTouch(1, {0, 0}));
  EXPECT_FALSE(in.EndTouch(1));
  EXPECT_FALSE(in.BeginTouch(-1, {0, 0}));
  // This number is kept for the finger driven by keys.
  EXPECT_FALSE(in.BeginTouch(TouchInput::kKeyFingerId, {0, 0}));
  EXPECT_TRUE(in.BeginTouch(1, {0, 0}));
  EXPECT_FALSE(in.BeginTouch(1, {5, 5}));  // already down once the queue is applied
  EXPECT_TRUE(in.EndTouch(1));
  // The queued end already counts, though no frame has run: the finger can't be cancelled and
  // isn't reported as down.
  EXPECT_FALSE(in.CancelTouch(1));
  EXPECT_FALSE(in.IsFingerDown(1));
  w.Step(1.0f / 60);
  EXPECT_EQ(Describe(in), "1:Began@0,0");
  in.BeginTouch(2, {1, 1});
  // Finger 1 has its end queued and so still ends; finger 2 first shows its begin and is canceled
  // a frame later.
  in.CancelAll();
  w.Step(1.0f / 60);
  EXPECT_EQ(Describe(in), "1:Ended@0,0 2:Began@1,1");
  w.Step(1.0f / 60);
  EXPECT_EQ(Describe(in), "2:Canceled@1,1");
}

TEST(TouchInput, DragMovesAFingerAlongTheLineByUnscaledTime) {
  World w;
  w.SetTimeScale(0);  // a paused game still takes input
  TouchInput& in = *w.GetSystem<TouchInput>();
  ASSERT_TRUE(in.Drag(5, {0, 0}, {60, 30}, 0.5f));
  // While the drag runs it owns the finger, so a second drag, a begin and the moves below are
  // refused.
  EXPECT_FALSE(in.Drag(5, {0, 0}, {1, 1}, 1));
  EXPECT_FALSE(in.BeginTouch(5, {0, 0}));
  std::vector<std::string> seen;
  for (int i = 0; i < 8; ++i) {
    w.Step(0.1f);
    seen.push_back(Describe(in));
    EXPECT_FALSE(in.MoveTouch(5, {1, 1}));
  }
  // A frame of 0.1 s covers a fifth of the 0.5 s drag, a step of (12,6). The begin and the end
  // take a frame each besides the five moves.
  EXPECT_EQ(seen, (std::vector<std::string>{"5:Began@0,0", "5:Moved@12,6", "5:Moved@24,12", "5:Moved@36,18",
                                            "5:Moved@48,24", "5:Moved@60,30", "5:Ended@60,30", ""}));
  // Once the end has been shown, the finger number is free again.
  EXPECT_TRUE(in.BeginTouch(5, {0, 0}));
}

}  // namespace
}  // namespace ash
