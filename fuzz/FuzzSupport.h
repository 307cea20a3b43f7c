#pragma once
// Shared by the fuzz targets: a quiet log, a scratch folder and a world on the real data.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/AppRegistry.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/GameTypes.h"

namespace ash::fuzz {

// The game's registration (as the executable does it), a quiet log and a scratch
// folder, once per process; every target calls it first. The folder goes at exit
// (the path is never destroyed, so the exit handler can still name it).
inline const std::filesystem::path& Scratch() {
  static const std::filesystem::path* dir = [] {
    Log::SetEchoToStderr(false);
    RegisterEngine();
    RegisterGameTypes(TypeRegistry::Instance());
    RegisterApp();
    auto* d = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                        ("ashgrove-fuzz-" + std::to_string(getpid())));
    std::filesystem::create_directories(*d);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(Scratch(), ignored);
    });
    return d;
  }();
  return *dir;
}

inline std::string WriteScratch(const std::string& name, const uint8_t* data, size_t size) {
  std::filesystem::path p = Scratch() / name;
  std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), long(size));
  return p.string();
}

// One world for the whole run, as in the game, where scenes load again and again.
inline World& SharedWorld() {
  static World* world = [] {
    Scratch();
    WorldOptions o;
    o.dataRoot = ASHGROVE_SOURCE_DIR;
    return new World(o);
  }();
  return *world;
}

}  // namespace ash::fuzz
