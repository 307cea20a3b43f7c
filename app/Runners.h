#pragma once
#include "app/RunnerOptions.h"

namespace ash {

using RunnerEntry = int (*)(const RunnerOptions& options);

// No window, a fixed frame time: loads the scene, plays the script, prints the probes.
int RunHeadless(const RunnerOptions& options);

// The windowed runner (play and screenshots) registers itself from its own file:
//   static const bool kRegistered = RegisterWindowedRunner(&RunWindowed);
bool RegisterWindowedRunner(RunnerEntry entry);
RunnerEntry WindowedRunner();

}  // namespace ash
