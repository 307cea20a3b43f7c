// Behaviour of scenes/RunnerTest.json, the runner's own test scene: drifts along a
// velocity with a seeded random wobble, so that the seed shows in the probes.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace ash {

class RunnerTestMover : public Behaviour {
 public:
  Vec3 velocity;
  float jitter = 0;  // metres per second of random wobble

  void Update() override {
    Vec3 wobble = world().random().InsideUnitSphere() * jitter;
    transform().Translate((velocity + wobble) * DeltaTime());
  }
};

ASH_COMPONENT(RunnerTestMover, ash::Behaviour) {
  t.Field("velocity", &RunnerTestMover::velocity);
  t.Field("jitter", &RunnerTestMover::jitter);
}

}  // namespace ash
