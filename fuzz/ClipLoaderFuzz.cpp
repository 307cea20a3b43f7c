// Animation clip files, read as the scene loader reads them.
#include "engine/anim/AnimationClip.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ash::World* world = [] {
    ash::WorldOptions o;
    o.dataRoot = ash::fuzz::Scratch().string();
    return new ash::World(o);
  }();
  ash::fuzz::WriteScratch("clip.json", data, size);
  world->StoreAsset("animclip:clip.json", nullptr);  // clips are shared per path: read it anew
  (void)ash::AnimationClip::Load(*world, "clip.json");
  return 0;
}
