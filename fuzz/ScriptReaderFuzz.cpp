// Runner scripts: read and check them, then play every event on the widget test scene.
#include "app/ScriptPlayer.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ash::ScriptPlayer script;
  if (!script.LoadJson(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json")) return 0;
  ash::World& world = ash::fuzz::SharedWorld();
  if (!world.LoadSceneNow("WidgetTest")) std::abort();
  for (int frame = 0; frame < 4 && script.PlayDue(world, 1e9); ++frame) world.Step(1.0f / 60);
  return 0;
}
