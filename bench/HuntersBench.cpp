// A headless frame of Scene1 while both hunters chase the player: their frame steps,
// patrol steps, sight tests, agents, clips and everything else the scene runs. The
// player is kept alive.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/KeepPlayerAlive.h"
#include "bench/support/LoadScene.h"
#include "bench/support/PlayerSpots.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/enemies/EnemyAIMom.h"
#include "game/enemies/EnemyAIVorna.h"

namespace ash {
namespace {

constexpr float kDt = 1.0f / 60.0f;

void BM_Scene1FrameBothHuntersChasing(benchmark::State& state) {
  Log::SetEchoToStderr(false);
  World world;
  if (!LoadSceneOrSkip(state, world, "Scene1")) return;
  auto* mom = world.FindComponent<EnemyAIMom>();
  auto* vorna = world.FindComponent<EnemyAIVorna>();
  GameObject* player = world.Find("Player");
  KeepPlayerAlive alive(world);
  if (!mom || !vorna || !player || !alive.health()) {
    state.SkipWithError("Scene1 lacks a hunter, the player or her health");
    return;
  }
  for (int i = 0; i < 30; ++i) world.Step(kDt);
  // The player keeps changing rooms so that the hunters keep walking after her.
  const std::vector<Vec3> spots = PlayerSpots(world);
  if (spots.empty()) {
    state.SkipWithError("Scene1 has no ground-floor waypoints");
    return;
  }
  int frame = 0;
  size_t spot = 0;
  double walked = 0;
  for (auto _ : state) {
    if (frame++ % 240 == 0) player->transform().SetPosition(spots[spot++ % spots.size()]);
    // Their sight tests may drop the flags; the bench measures the chase itself.
    mom->seeplayer = true;
    vorna->seeplayer4 = true;
    alive.TopUp();
    Vec3 m = mom->transform().position(), v = vorna->transform().position();
    world.Step(kDt);
    walked += Distance(m, mom->transform().position()) + Distance(v, vorna->transform().position());
    if (alive.Died()) {
      state.SkipWithError("the player died during the run");
      return;
    }
  }
  // Shows that they really walk: their mean speed in m/s of game time.
  state.counters["hunter_speed"] = walked / (2.0 * frame * kDt);
}
BENCHMARK(BM_Scene1FrameBothHuntersChasing)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ash
