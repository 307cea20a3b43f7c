#pragma once
#include "app/RunnerOptions.h"

namespace ash {

// No window, a fixed frame time: loads the scene, plays the script, prints the probes.
int RunHeadless(const RunnerOptions& options);

// A window and a GL context: plays, or writes a screenshot of the last frame.
int RunWindowed(const RunnerOptions& options);

}  // namespace ash
