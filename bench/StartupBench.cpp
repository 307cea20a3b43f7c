// The executable as a player starts it: from launch to the first frame of "Menu", and
// the peak resident memory of a headless run of the house. Each iteration is a fresh
// process, timed from spawn to exit.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Run {
  bool ok = false;
  double seconds = 0;
  double peakMb = 0;
};

Run Spawn(std::vector<std::string> args) {
  args.insert(args.begin(), ASHGROVE_EXE);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  Run r;
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    r.peakMb = double(usage.ru_maxrss) / 1024.0;
  }
  posix_spawn_file_actions_destroy(&files);
  return r;
}

void Measure(benchmark::State& state, const std::vector<std::string>& args) {
  double peak = 0;
  for (auto _ : state) {
    Run r = Spawn(args);
    if (!r.ok) {
      state.SkipWithError("ashgrove failed");
      return;
    }
    state.SetIterationTime(r.seconds);
    peak = std::max(peak, r.peakMb);
  }
  state.counters["peak_MB"] = peak;
}

// Launch, registration, the world, the menu scene and its first frame (target < 1 s).
void BM_StartupToFirstMenuFrameHeadless(benchmark::State& state) {
  Measure(state, {"--headless", "--scene", "Menu", "--frames", "1"});
}
BENCHMARK(BM_StartupToFirstMenuFrameHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The same with a window, a GL context and the drawn frame (needs a display or xvfb-run).
void BM_StartupToFirstMenuFrameRendered(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display (run under xvfb-run -a)");
    return;
  }
  Measure(state, {"--scene", "Menu", "--frames", "1", "--screenshot", "/dev/null", "--size", "1280x720"});
}
BENCHMARK(BM_StartupToFirstMenuFrameRendered)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Peak resident memory (counter peak_MB, target < 150 MB) of the house played headless
// for 60 s.
void BM_PeakMemoryScene1Headless(benchmark::State& state) {
  Measure(state, {"--headless", "--scene", "Scene1", "--seconds", "60"});
}
BENCHMARK(BM_PeakMemoryScene1Headless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
