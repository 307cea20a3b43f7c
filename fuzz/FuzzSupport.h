#pragma once
// Shared by the fuzz targets: a quiet log, a scratch folder and a world on the real data.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace ash::fuzz {

inline const std::filesystem::path& Scratch() {
  static const std::filesystem::path dir = [] {
    Log::SetEchoToStderr(false);
    auto d = std::filesystem::temp_directory_path() / ("ashgrove-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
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
