// The whole Scene1 frame headless with 2, 10, 50 and 100 hunters: copies of the
// mother and the old woman placed on the waypoints, patrolling for the first half of
// the run and all chasing the player for the second. Reports the median and the 99th
// percentile of 10,000 frames, and both per hunter. The player is kept alive: her
// death would end the chase and load the menu.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/KeepPlayerAlive.h"
#include "bench/support/PlayerSpots.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/enemies/EnemyAIMom.h"
#include "game/enemies/EnemyAIVorna.h"

namespace ash {
namespace {

using Json = nlohmann::json;
constexpr float kDt = 1.0f / 60.0f;
constexpr int kFrames = 10000;

// The frame's own processor time: on a machine shared with other work, wall time
// would count their turns too, and the 99th percentile would measure them.
double ThreadMicros() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e6 + double(t.tv_nsec) * 1e-3;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Scene1 with `hunters` hunters in all: the two of the game and copies of them,
// alternately, each copy's references to its own parts renamed with it.
bool ScaledScene1(const std::string& dataRoot, int hunters, std::string* text, std::string* error) {
  std::ifstream in(dataRoot + "/scenes/Scene1.json");
  if (!in) {
    *error = "cannot read scenes/Scene1.json";
    return false;
  }
  Json scene = Json::parse(in);
  Json* originals[2] = {nullptr, nullptr};
  std::vector<Json> waypoints;
  for (Json& o : scene["objects"]) {
    if (o["name"] == "Mom") originals[0] = &o;
    if (o["name"] == "Vorna") originals[1] = &o;
    if (o["name"] == "Waypoints")  // one group of waypoints per hunter
      for (Json& group : o["children"])
        for (Json& w : group["children"]) waypoints.push_back(w["position"]);
  }
  if (!originals[0] || !originals[1] || waypoints.empty()) {
    *error = "Scene1 lacks the hunters or the waypoints";
    return false;
  }
  const Json mom = *originals[0], vorna = *originals[1];
  for (int i = 2; i < hunters; ++i) {
    const Json& original = i % 2 ? vorna : mom;
    const std::string name = original["name"].get<std::string>();
    const std::string copyName = name + std::to_string(i);
    std::string dumped = original.dump();
    dumped = Replace(dumped, "\"/" + name + "/", "\"/" + copyName + "/");
    dumped = Replace(dumped, "\"/" + name + "#", "\"/" + copyName + "#");
    dumped = Replace(dumped, "\"/" + name + "\"", "\"/" + copyName + "\"");
    Json copy = Json::parse(dumped);
    copy["name"] = copyName;
    copy["position"] = waypoints[size_t(i) % waypoints.size()];
    scene["objects"].push_back(copy);
  }
  *text = scene.dump();
  return true;
}

void BM_Scene1FrameWithHunters(benchmark::State& state) {
  Log::SetEchoToStderr(false);
  const int hunters = int(state.range(0));
  std::string text, error;
  {
    World probe;
    if (!ScaledScene1(probe.options().dataRoot, hunters, &text, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  std::vector<double> micros;
  double walked = 0;
  for (auto _ : state) {
    World world;
    Result<> loaded = world.LoadSceneFromJson(text, "Scene1.json");
    error = loaded.error();
    if (!loaded.ok()) {
      state.SkipWithError(error.c_str());
      return;
    }
    std::vector<EnemyAIMom*> moms;
    std::vector<EnemyAIVorna*> vornas;
    std::vector<Transform*> bodies;
    for (GameObject* o : world.Roots()) {
      if (auto* m = o->GetComponent<EnemyAIMom>()) moms.push_back(m), bodies.push_back(&o->transform());
      if (auto* v = o->GetComponent<EnemyAIVorna>()) vornas.push_back(v), bodies.push_back(&o->transform());
    }
    GameObject* player = world.Find("Player");
    KeepPlayerAlive alive(world);
    if (int(bodies.size()) != hunters || !player || !alive.health()) {
      state.SkipWithError("the scaled scene lacks its hunters, the player or her health");
      return;
    }
    for (int i = 0; i < 30; ++i) world.Step(kDt);
    const std::vector<Vec3> spots = PlayerSpots(world);
    if (spots.empty()) {
      state.SkipWithError("Scene1 has no ground-floor waypoints");
      return;
    }
    micros.clear();
    micros.reserve(kFrames);
    std::vector<Vec3> before(bodies.size());
    for (int frame = 0; frame < kFrames; ++frame) {
      if (frame % 240 == 0) player->transform().SetPosition(spots[size_t(frame / 240) % spots.size()]);
      if (frame >= kFrames / 2) {
        for (auto* m : moms) m->seeplayer = true;
        for (auto* v : vornas) v->seeplayer4 = true;
      }
      alive.TopUp();
      for (size_t i = 0; i < bodies.size(); ++i) before[i] = bodies[i]->position();
      const double t0 = ThreadMicros();
      world.Step(kDt);
      micros.push_back(ThreadMicros() - t0);
      for (size_t i = 0; i < bodies.size(); ++i) walked += Distance(before[i], bodies[i]->position());
      if (alive.Died()) {
        state.SkipWithError("the player died during the run");
        return;
      }
    }
  }
  std::sort(micros.begin(), micros.end());
  const double median = micros[micros.size() / 2];
  const double p99 = micros[micros.size() * 99 / 100];
  state.counters["median_us"] = median;
  state.counters["p99_us"] = p99;
  state.counters["median_us_per_hunter"] = median / hunters;
  // Shows that they really walk: their mean speed in m/s of game time.
  state.counters["hunter_speed"] = walked / (double(hunters) * kFrames * kDt * double(state.iterations()));
}
BENCHMARK(BM_Scene1FrameWithHunters)
    ->Arg(2)
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ash
