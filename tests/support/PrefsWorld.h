#pragma once
// Worlds whose preference store lives in a file of their own, so a test can tell what was
// saved from what was only written.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"

namespace ash::test {

// A store file in the temp folder that no other call or test process uses.
inline std::string TempPrefsPath(const std::string& tag) {
  static int n = 0;
  return (std::filesystem::temp_directory_path() /
          ("ashgrove-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(n++) + ".json"))
      .string();
}

inline WorldOptions WithPrefs(const std::string& path) {
  WorldOptions o;
  o.prefsPath = path;
  return o;
}

// What a new run would read from the file.
inline PreferenceStore SavedPrefs(const std::string& path) {
  PreferenceStore s(path);
  s.Load();
  return s;
}

// A world on a fresh store file, removed with it.
struct PrefsWorld {
  explicit PrefsWorld(const std::string& tag) : path(TempPrefsPath(tag)), world(WithPrefs(path)) {}
  ~PrefsWorld() { std::filesystem::remove(path); }
  PreferenceStore Saved() const { return SavedPrefs(path); }
  std::string path;
  World world;
};

}  // namespace ash::test
