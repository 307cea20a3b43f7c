/*
 * Holds the ordered table of build functions for the scenes and answers two questions from it:
 * which parts a scene has, and which scenes exist. The order is a dependency, since a part may
 * look up nodes that earlier ones made.
 */
#include "ScenePart.h"

#include <set>

namespace scenegen {

namespace {
// Every scene's parts, in build order.
const std::vector<ScenePart>& Parts() {
  // Built on the first call and shared from then on. A new part must stand below the parts whose
  // nodes it looks up.
  static const std::vector<ScenePart> parts = {
      {"Menu", "Screen", &BuildMenuScreen},
      {"Menu", "CaptionsOption", &BuildMenuCaptionsOption},
      {"Menu", "Sound", &BuildMenuSound},
      {"Menu", "PhoneScreen", &BuildMenuPhoneScreen},
      {"Scene1", "House", &BuildScene1House},
      {"Scene1", "Outside", &BuildScene1Outside},
      {"Scene1", "PlayerRig", &BuildScene1PlayerRig},
      {"Scene1", "Hud", &BuildScene1Hud},
      {"Scene1", "GameControllerObject", &BuildScene1GameControllerObject},
      {"Scene1", "Hunters", &BuildScene1Hunters},
      {"Scene1", "HidingSpots", &BuildScene1HidingSpots},
      {"Scene1", "Atmosphere", &BuildScene1Atmosphere},
      {"Scene1", "Openables", &BuildScene1Openables},
      {"Scene1", "CarriedTools", &BuildScene1CarriedTools},
      {"Scene1", "Puzzles", &BuildScene1Puzzles},
      {"Scene1", "Props", &BuildScene1Props},
      {"Scene1", "Stalker", &BuildScene1Stalker},
      {"Scene1", "Strikes", &BuildScene1Strikes},
      {"Scene1", "Health", &BuildScene1Health},
      {"Scene1", "Settings", &BuildScene1Settings},
      {"Scene1", "Sound", &BuildScene1Sound},
      // After every part with static geometry: the bake covers their renderers.
      {"Scene1", "Lightmaps", &BuildScene1Lightmaps},
      // The turn screen lies over everything.
      {"Scene1", "PhoneScreen", &BuildScene1PhoneScreen},
      // Last: the lists that name objects of every part.
      {"Scene1", "LateLists", &BuildScene1LateLists},
  };
  return parts;
}
}  // namespace

std::vector<ScenePart> PartsOf(const std::string& scene) {
  std::vector<ScenePart> out;
  // Filtering keeps the table's order, so the result can be run from front to back. An unknown
  // scene name gives an empty list.
  for (auto& p : Parts())
    if (p.scene == scene) out.push_back(p);
  return out;
}

std::vector<std::string> SceneNames() {
  // The set drops repeats and sorts, so the table yields "Menu" and then "Scene1".
  std::set<std::string> names;
  for (auto& p : Parts()) names.insert(p.scene);
  return {names.begin(), names.end()};
}

}  // namespace scenegen
