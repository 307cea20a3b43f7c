#include "app/RunnerSession.h"
#include "app/Runners.h"

namespace ash {

namespace {
RunnerEntry& WindowedEntry() {
  static RunnerEntry entry = nullptr;
  return entry;
}
}  // namespace

bool RegisterWindowedRunner(RunnerEntry entry) {
  WindowedEntry() = entry;
  return true;
}

RunnerEntry WindowedRunner() { return WindowedEntry(); }

int RunHeadless(const RunnerOptions& options) {
  RunnerSession session(options);
  if (!session.Begin()) return session.exitStatus();
  while (!session.Done())
    if (!session.Step(options.dt)) return session.exitStatus();
  return session.Finish();
}

}  // namespace ash
