// Scene files: load, create every component, run two frames, load the next.
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ash::World& world = ash::fuzz::SharedWorld();
  if (world.LoadSceneFromJson(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json")) {
    world.Step(1.0f / 60);
    world.Step(1.0f / 60);
  }
  return 0;
}
