#pragma once
// Runs the real ashgrove executable from a test and reads what it printed.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace ash::test {

struct AshgroveRun {
  int status = -1;
  std::string out, err;
  std::vector<nlohmann::json> lines;  // stdout, one JSON value per line
};

inline std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The shell command that starts exe: under the emulator in a cross build.
inline std::string ExeCommand(const std::string& exe) {
  return std::string(ASHGROVE_LAUNCHER) + " " + ShellQuote(exe);
}

// A fresh folder under the test's temporary folder for one run's files, by tag and process.
inline std::filesystem::path RunDir(const std::string& tag) {
  const std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / (tag + "-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

// Runs `envPrefix ashgrove args...` with stdout and stderr captured in files in dir.
inline AshgroveRun RunAshgrove(const std::vector<std::string>& args, const std::filesystem::path& dir,
                               const std::string& envPrefix = "") {
  std::string cmd = envPrefix + " " + ExeCommand(ASHGROVE_EXE);
  for (auto& a : args) cmd += " " + ShellQuote(a);
  const std::filesystem::path out = dir / "stdout", err = dir / "stderr";
  cmd += " >" + ShellQuote(out.string()) + " 2>" + ShellQuote(err.string());
  AshgroveRun r;
  int raw = std::system(cmd.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = ReadFile(out);
  r.err = ReadFile(err);
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);)
    r.lines.push_back(nlohmann::json::parse(line, nullptr, false));
  return r;
}

struct ProbeSample {
  double t;
  nlohmann::json value;
};
using ProbesByPath = std::map<std::string, std::vector<ProbeSample>>;

// The run's probe lines grouped by probe path, in time order.
inline ProbesByPath GroupProbes(const AshgroveRun& run) {
  ProbesByPath probes;
  for (const auto& j : run.lines)
    if (j.is_object() && j.contains("path")) probes[j["path"]].push_back({j["t"].get<double>(), j["value"]});
  return probes;
}

// The value probed at time t; a test failure (and null) when no sample was taken then.
inline const nlohmann::json& ProbeAt(const std::vector<ProbeSample>& samples, double t) {
  for (auto& s : samples)
    if (std::fabs(s.t - t) < 1e-3) return s.value;
  static const nlohmann::json none;
  ADD_FAILURE() << "no probe at t=" << t;
  return none;
}

}  // namespace ash::test
