/*
 * Gives the runner something countable to probe: frames, scheduled ticks and sequence steps
 * advance separately, while scripts can call the operations to change the counts, load a scene or
 * quit.
 */
#include "app/RunnerTestCounter.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"

namespace ash {

// Start refers to "Tick" and "Pulse" by these strings, so renaming one here means changing it
// there.
void RunnerTestCounter::Describe(TypeBuilder<RunnerTestCounter>& t) {
  t.Field("period", &RunnerTestCounter::period);
  t.Field("target", &RunnerTestCounter::target);
  t.Field("frames", &RunnerTestCounter::frames);
  t.Field("ticks", &RunnerTestCounter::ticks);
  t.Field("pulses", &RunnerTestCounter::pulses);
  t.Field("difficulty", &RunnerTestCounter::difficulty);
  t.Field("targetHeight", &RunnerTestCounter::targetHeight);
  t.Field("nextScene", &RunnerTestCounter::nextScene);
  t.Operation("Tick", &RunnerTestCounter::Tick);
  t.Operation("AddTicks", &RunnerTestCounter::AddTicks);
  t.Operation("Reset", &RunnerTestCounter::Reset);
  t.Operation("LoadNext", &RunnerTestCounter::LoadNext);
  t.Operation("Quit", &RunnerTestCounter::Quit);
  t.Sequence("Pulse", &RunnerTestCounter::Pulse);
}

void RunnerTestCounter::Start() {
  InvokeRepeating("Tick", period, period);
  StartSequence("Pulse");
}

void RunnerTestCounter::Update() {
  ++frames;
  // Read again every frame, so a preference changed during the run shows up at the next Update.
  difficulty = world().prefs().GetInt("Difficulty", 1);
  targetHeight = target->transform().position().y;
}

void RunnerTestCounter::LoadNext() { world().LoadScene(nextScene); }

void RunnerTestCounter::Quit() { world().Quit(); }

Sequence RunnerTestCounter::Pulse() {
  // Counts before waiting, so the first pulse needs no full second. The wait is what hands control
  // back from the endless loop.
  for (;;) {
    ++pulses;
    co_await Wait{1.0f};
  }
}

}  // namespace ash
