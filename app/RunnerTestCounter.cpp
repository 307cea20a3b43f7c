// Behaviour of scenes/RunnerTest.json: counts frames, a repeating scheduled call and
// the steps of a waiting sequence; follows a preference and a referenced object; can
// load a scene and quit.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"

namespace ash {

class RunnerTestCounter : public Behaviour {
 public:
  float period = 0.5f;  // seconds between ticks
  Ref<GameObject> target;
  int frames = 0;
  int ticks = 0;
  int pulses = 0;
  int difficulty = 0;
  float targetHeight = 0;
  std::string nextScene;  // what LoadNext loads

  void Start() override {
    InvokeRepeating("Tick", period, period);
    StartSequence("Pulse");
  }
  void Update() override {
    ++frames;
    difficulty = world().prefs().GetInt("Difficulty", 1);
    targetHeight = target->transform().position().y;
  }
  void Tick() { ++ticks; }
  void Reset() { frames = ticks = pulses = 0; }
  void LoadNext() { world().LoadScene(nextScene); }
  void Quit() { world().Quit(); }
  Sequence Pulse() {
    for (;;) {
      ++pulses;
      co_await Wait{1.0f};
    }
  }
};

ASH_COMPONENT(RunnerTestCounter, ash::Behaviour) {
  t.Field("period", &RunnerTestCounter::period);
  t.Field("target", &RunnerTestCounter::target);
  t.Field("frames", &RunnerTestCounter::frames);
  t.Field("ticks", &RunnerTestCounter::ticks);
  t.Field("pulses", &RunnerTestCounter::pulses);
  t.Field("difficulty", &RunnerTestCounter::difficulty);
  t.Field("targetHeight", &RunnerTestCounter::targetHeight);
  t.Field("nextScene", &RunnerTestCounter::nextScene);
  t.Operation("Tick", &RunnerTestCounter::Tick);
  t.Operation("Reset", &RunnerTestCounter::Reset);
  t.Operation("LoadNext", &RunnerTestCounter::LoadNext);
  t.Operation("Quit", &RunnerTestCounter::Quit);
  t.Sequence("Pulse", &RunnerTestCounter::Pulse);
}

}  // namespace ash
