#pragma once
// A route played from the menu, as a player starts the game: the runner on the real
// scenes, its probe lines read back by path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/AshgroveRun.h"

namespace ash::test {

// Probe paths the route scenarios share.
inline const std::string kPlayer = "/Player.position", kHealth = "/GameController#Health.currentHealth";

struct MenuRoute {
  int status = -1;
  std::string err, log, out, prefs;  // prefs: the preference file after the run
  ProbesByPath probes;

  const std::vector<ProbeSample>& operator[](const std::string& path) { return probes[path]; }
  // The log lines that tell how a run went wrong: the route's steps, warnings, errors.
  std::string Trouble() const {
    std::string lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
      if (line.find("route:") != std::string::npos || line.rfind("[warning]", 0) == 0 ||
          line.rfind("[error]", 0) == 0)
        lines += line + "\n";
    return err + lines;
  }
};

// Plays the script file from "Menu" for at most seconds of game time, probing every
// `every` seconds, on an empty preference store of its own; dir holds the run's files
// and goes after it.
inline MenuRoute RunScriptFromMenu(const std::filesystem::path& script, const std::filesystem::path& dir,
                                   int seed, double seconds, double every,
                                   const std::vector<std::string>& probes) {
  std::vector<std::string> args = {"--headless",
                                   "--scene",
                                   "Menu",
                                   "--seed",
                                   std::to_string(seed),
                                   "--seconds",
                                   std::to_string(seconds),
                                   "--probe-every",
                                   std::to_string(every),
                                   "--script",
                                   script.string(),
                                   "--log",
                                   (dir / "log").string(),
                                   "--prefs",
                                   (dir / "prefs.json").string()};
  for (const std::string& p : probes) args.insert(args.end(), {"--probe", p});
  const AshgroveRun run = RunAshgrove(args, dir);
  MenuRoute r{run.status,      run.err, ReadFile(dir / "log"), run.out, ReadFile(dir / "prefs.json"),
              GroupProbes(run)};
  std::filesystem::remove_all(dir);
  return r;
}

// Plays tests/scenarios/<script> from "Menu" (as RunScriptFromMenu).
inline MenuRoute RunFromMenu(const std::string& script, int seed, double seconds, double every,
                             const std::vector<std::string>& probes, const std::string& tag) {
  return RunScriptFromMenu(std::string(ASHGROVE_SOURCE_DIR) + "/tests/scenarios/" + script, RunDir(tag), seed,
                           seconds, every, probes);
}

// Plays a script given as JSON from "Menu" (as RunScriptFromMenu).
inline MenuRoute RunJsonFromMenu(const nlohmann::json& script, int seed, double seconds, double every,
                                 const std::vector<std::string>& probes, const std::string& tag) {
  const std::filesystem::path dir = RunDir(tag);
  std::ofstream(dir / "script.json") << script.dump(1);
  return RunScriptFromMenu(dir / "script.json", dir, seed, seconds, every, probes);
}

// First sample at or after `from` whose value satisfies pred; null when none.
template <typename P>
const ProbeSample* First(const std::vector<ProbeSample>& samples, P pred, double from = 0) {
  for (const ProbeSample& s : samples)
    if (s.t >= from && pred(s.value)) return &s;
  return nullptr;
}

inline bool IsTrue(const nlohmann::json& v) { return v.is_boolean() && v.get<bool>(); }
inline bool IsFalse(const nlohmann::json& v) { return v.is_boolean() && !v.get<bool>(); }

// The sample of path taken at time t (the runner prints every probe at each sample).
inline const nlohmann::json& At(const std::vector<ProbeSample>& samples, double t) {
  static const nlohmann::json none;
  for (const ProbeSample& s : samples)
    if (std::fabs(s.t - t) < 1e-6) return s.value;
  return none;
}

// The sample of path taken just before time t; null before the first.
inline const nlohmann::json& Before(const std::vector<ProbeSample>& samples, double t) {
  static const nlohmann::json none;
  const nlohmann::json* last = &none;
  for (const ProbeSample& s : samples) {
    if (s.t >= t - 1e-6) break;
    last = &s.value;
  }
  return *last;
}

inline float Flat(const nlohmann::json& a, const nlohmann::json& b) {
  return std::hypot(a[0].get<float>() - b[0].get<float>(), a[2].get<float>() - b[2].get<float>());
}

}  // namespace ash::test
