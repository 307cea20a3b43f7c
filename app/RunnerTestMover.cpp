/*
 * Moves its object each frame by velocity plus random wobble, scaled by frame time.
 */
#include "app/RunnerTestMover.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace ash {

void RunnerTestMover::Describe(TypeBuilder<RunnerTestMover>& t) {
  t.Field("velocity", &RunnerTestMover::velocity);
  t.Field("jitter", &RunnerTestMover::jitter);
}

void RunnerTestMover::Update() {
  // Draws from the world's random source even when jitter is 0.
  Vec3 wobble = world().random().InsideUnitSphere() * jitter;
  transform().Translate((velocity + wobble) * DeltaTime());
}

}  // namespace ash
