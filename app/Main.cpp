#include <iostream>

#include "app/RunnerOptions.h"
#include "app/Runners.h"

int main(int argc, char** argv) {
  ash::RunnerOptions options;
  std::string error = ash::ParseRunnerOptions(argc, argv, options);
  if (!error.empty()) {
    std::cerr << "ashgrove: " << error << "\n(ashgrove --help shows the usage)\n";
    return ash::kExitUsage;
  }
  if (options.help) {
    std::cout << ash::RunnerUsage();
    return ash::kExitOk;
  }
  if (options.headless) return ash::RunHeadless(options);
  if (ash::RunnerEntry windowed = ash::WindowedRunner()) return windowed(options);
  std::cerr << "ashgrove: this build has no windowed mode yet; run with --headless (ashgrove --help)\n";
  return ash::kExitFailure;
}
