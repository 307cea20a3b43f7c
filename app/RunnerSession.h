#pragma once
#include <iostream>
#include <memory>
#include <string>

#include "app/Probes.h"
#include "app/RunnerOptions.h"
#include "app/ScriptPlayer.h"

namespace ash {

class World;

// What the headless and the windowed runner share: the world built from the options,
// the script, the probes and the length of the run.
//   RunnerSession s(options);
//   if (!s.Begin()) return s.exitStatus();
//   while (!s.Done() && s.Step(dt)) { /* present the frame */ }
//   return s.Finish();
class RunnerSession {
 public:
  explicit RunnerSession(const RunnerOptions& options, std::ostream& probeOut = std::cout);
  ~RunnerSession();

  // Opens the log, creates the world, reads probes and script, loads the scene.
  // False on a fault, which has been reported; exitStatus() tells which.
  bool Begin();
  // Plays due script events, runs one frame, prints due periodic probes. False on a
  // fault (a script event that cannot be played, a scene load that failed).
  bool Step(float unscaledDt);
  // The frame budget is used up or the game quit.
  bool Done() const;
  // Plays events due at the end, prints the final probes; returns the exit status.
  int Finish();

  World& world() { return *world_; }
  int exitStatus() const { return status_; }
  const std::string& error() const { return error_; }

 private:
  bool Fail(int status, const std::string& message);
  bool InSomeSceneFile(const Probe& probe) const;

  RunnerOptions options_;
  std::ostream& out_;
  std::unique_ptr<World> world_;
  ScriptPlayer script_;
  Probes probes_;
  int64_t budget_ = -1;
  double nextProbe_ = 0;
  uint64_t lastPrintedFrame_ = UINT64_MAX;
  int status_ = kExitOk;
  std::string error_;
  bool logOpened_ = false;
};

}  // namespace ash
