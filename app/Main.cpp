/*
 * Turns the command line into one run: the options are parsed, the data folder is found, a demo
 * name becomes a script path, the types are registered, and the headless or windowed runner
 * supplies the exit status. Bad options, missing data and an unknown demo end the program earlier
 * with the usage status.
 */
#include <filesystem>
#include <iostream>

#include "app/AppRegistry.h"
#include "app/DataFolder.h"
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
  // The executable reads the data it was installed with, never the source tree it was built from.
  ash::Result<std::string> data = ash::FindDataFolder(options.dataPath, ash::ExecutablePath());
  if (!data) {
    std::cerr << "ashgrove: " << data.error() << "\n";
    return ash::kExitUsage;
  }
  // The folder found replaces the option, which may have been empty, so the demo path below can be
  // built on it.
  options.dataPath = *data;
  if (!options.demo.empty()) {
    options.scriptPath = options.dataPath + "/assets/demo/" + options.demo + ".json";
    if (!std::filesystem::is_regular_file(options.scriptPath)) {
      std::cerr << "ashgrove: no demo named \"" << options.demo << "\" (" << options.scriptPath << ")\n";
      return ash::kExitUsage;
    }
    // A scene given by the user wins over this default.
    if (options.scene.empty()) options.scene = "Menu";
  }
  ash::RegisterEngine();
  RegisterGameTypes(ash::TypeRegistry::Instance());
  ash::RegisterApp();
  return options.headless ? ash::RunHeadless(options) : ash::RunWindowed(options);
}
