// Preference files: whatever is read, the file saved after it reads back whole.
#include <cstdlib>

#include "engine/platform/PreferenceStore.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  const fs::path dir = ash::fuzz::Scratch() / "prefs";
  // Starts each input from an empty folder, so that nothing saved for the previous one is read.
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = (dir / "prefs.json").string();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), long(size));

  ash::PreferenceStore store(path);
  // May fail on a broken file; saving must still work then, but the values read are compared only
  // if it succeeded.
  const bool loaded = store.Load();
  const int difficulty = store.GetInt("Difficulty", 2);
  const float sen = store.GetFloat("Sen", 65);
  store.SetInt("Quality", 3);
  if (!store.Save()) std::abort();
  ash::PreferenceStore again(path);
  if (!again.Load()) std::abort();  // a saved file is never corrupt
  if (again.GetInt("Quality") != 3) std::abort();
  // The sen != sen part lets NaN pass, as it equals nothing, itself included.
  if (loaded &&
      (again.GetInt("Difficulty", 2) != difficulty || !(again.GetFloat("Sen", 65) == sen || sen != sen)))
    std::abort();
  return 0;
}
