#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Vec3.h"

namespace ash {

// Behaviour of scenes/RunnerTest.json, the runner's own test scene: drifts along a
// velocity with a seeded random wobble, so that the seed shows in the probes.
class RunnerTestMover : public Behaviour {
 public:
  static void Describe(TypeBuilder<RunnerTestMover>& t);
  void Update() override;

  Vec3 velocity;     // metres per second
  float jitter = 0;  // metres per second of random wobble
};

}  // namespace ash
