#include <iostream>

#include "app/AppRegistry.h"
#include "app/RunnerOptions.h"
#include "app/Runners.h"
#include "engine/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "game/GameTypes.h"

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
  ash::RegisterEngine();
  RegisterGameTypes(ash::TypeRegistry::Instance());
  ash::RegisterApp();
  return options.headless ? ash::RunHeadless(options) : ash::RunWindowed(options);
}
