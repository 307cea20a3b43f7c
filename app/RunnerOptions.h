#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ash {

// Exit statuses of the ashgrove executable.
enum ExitStatus : int {
  kExitOk = 0,
  kExitFailure = 1,  // a fault while running (log file, windowed backend)
  kExitUsage = 2,    // a bad command-line argument
  kExitScene = 3,    // a scene failed to load
  kExitScript = 4,   // a bad script, or a script event that could not be played
};

// The command line of ashgrove, for both the headless and the windowed runner.
struct RunnerOptions {
  bool headless = false;
  bool help = false;
  std::string scene;  // empty: "Menu" (windowed play)
  uint64_t seed = 1;
  bool seedGiven = false;
  float dt = 1.0f / 60.0f;  // unscaled seconds per frame
  bool dtGiven = false;     // windowed play follows the display unless --dt is given
  double seconds = -1;      // run length; below 0: not given
  int64_t frames = -1;      // run length; below 0: not given
  std::string prefsPath;    // empty: headless keeps the store in memory
  std::string dataPath;     // folder with scenes/ and assets/; empty: found from the executable
  std::string scriptPath;
  std::vector<std::string> probes;
  double probeEvery = 0;  // seconds; 0: probes once, at the end
  std::string logPath;
  std::string recordAudioPath;  // headless: the mixed sound of the run as a WAV file
  // Windowed and screenshot mode.
  std::string screenshotPath;
  double screenshotEvery = 0;        // seconds; above 0: OUT-001.png, OUT-002.png... at that interval
  std::vector<double> screenshotAt;  // seconds, ascending: OUT-001.png... at those times instead
  std::string demo;                  // a route from assets/demo/<demo>.json, played from the menu
  int width = 0, height = 0;         // 0: the runner's default size
  bool fullscreen = false;
  bool fpsOverlay = false;
  bool gles = false;  // an OpenGL ES 3.0 context even where desktop GL exists
  int phone = 0;      // 1: --phone, -1: --no-phone, 0: from the display's size

  // Frames to run: from --frames, or --seconds at dt; -1 when neither was given.
  int64_t FrameBudget() const;
  const std::string& SceneOrDefault() const;
  // The random source's seed: --seed when given; 1 for every run that must replay
  // alike (headless, screenshots, demos, scripts); else entropy, so that each launch
  // of play draws its own code, key place and stalker times.
  uint64_t RunSeed(uint64_t entropy) const;
};

// Fills options from argv; returns the message for a bad argument, empty when fine.
std::string ParseRunnerOptions(int argc, const char* const* argv, RunnerOptions& options);
std::string RunnerUsage();

}  // namespace ash
