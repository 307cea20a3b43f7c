/*
 * Drives one session by steps of the fixed options.dt until it is done or a step fails.
 */
#include "app/RunnerSession.h"
#include "app/Runners.h"

namespace ash {

int RunHeadless(const RunnerOptions& options) {
  RunnerSession session(options);
  if (!session.Begin()) return session.exitStatus();
  while (!session.Done())
    if (!session.Step(options.dt)) return session.exitStatus();
  return session.Finish();
}

}  // namespace ash
