#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace ash {

// Behaviour of scenes/RunnerTest.json: counts frames, a repeating scheduled call and
// the steps of a waiting sequence; follows a preference and a referenced object; can
// load a scene and quit.
class RunnerTestCounter : public Behaviour {
 public:
  static void Describe(TypeBuilder<RunnerTestCounter>& t);
  void Start() override;
  void Update() override;

  float period = 0.5f;  // seconds between ticks
  Ref<GameObject> target;
  int frames = 0;
  int ticks = 0;
  int pulses = 0;
  int difficulty = 0;
  float targetHeight = 0;
  std::string nextScene;  // what LoadNext loads

  void Tick() { ++ticks; }
  void AddTicks(int n) { ticks += n; }
  void Reset() { frames = ticks = pulses = 0; }
  void LoadNext();
  void Quit();
  Sequence Pulse();
};

}  // namespace ash
