#pragma once
// Scenes are assembled from parts, each in its own source file, run in the order of
// the list in ScenePart.cpp: a later part sees every node of the earlier ones
// (ctx.graph.Find). To add to a scene, write a new file with one function
//
//   #include "ScenePart.h"
//   void scenegen::BuildScene1Hunters(SceneContext& ctx) {
//     Node& vorna = ctx.graph.Root("EnemyAIVorna");
//     ...
//   }
//
// declare it below and give it its line in the list.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "FloorPlan.h"
#include "SceneGraph.h"

namespace scenegen {

struct SceneContext {
  SceneGraph graph;
  const FloorPlan* plan = nullptr;  // the house's rooms (Scene1 only)
  // Generated asset files beside the scene, by path under the data folder
  // ("assets/meshes/house/bed.mesh.json"), with their text.
  std::map<std::string, std::string> files;
};

// Shared by the parts.
inline constexpr const char* kCameraPath = "/Player/CameraHolder/Camera";
inline Json Color(float r, float g, float b, float a) { return Json::array({r, g, b, a}); }
// A sky material: top and horizon colours, RGBA.
inline Json Sky(std::array<float, 4> top, std::array<float, 4> horizon) {
  return {{"shader", "sky"},
          {"color", Json::array({top[0], top[1], top[2], top[3]})},
          {"horizonColor", Json::array({horizon[0], horizon[1], horizon[2], horizon[3]})}};
}

void BuildMenuScreen(SceneContext& ctx);                  // Menu.cpp
void BuildMenuCaptionsOption(SceneContext& ctx);          // CaptionsOption.cpp
void BuildScene1House(SceneContext& ctx);                 // House.cpp
void BuildScene1Outside(SceneContext& ctx);               // Outside.cpp
void BuildScene1PlayerRig(SceneContext& ctx);             // PlayerRig.cpp
void BuildScene1Hud(SceneContext& ctx);                   // Hud.cpp
void BuildScene1GameControllerObject(SceneContext& ctx);  // Hud.cpp
void BuildScene1Hunters(SceneContext& ctx);               // Hunters.cpp
void BuildScene1HidingSpots(SceneContext& ctx);           // HidingSpots.cpp
void BuildScene1Atmosphere(SceneContext& ctx);            // Atmosphere.cpp
void BuildScene1Openables(SceneContext& ctx);             // Openables.cpp
void BuildScene1CarriedTools(SceneContext& ctx);          // CarriedTools.cpp
void BuildScene1Puzzles(SceneContext& ctx);               // Puzzles.cpp
void BuildScene1Props(SceneContext& ctx);                 // Props.cpp
void BuildScene1Stalker(SceneContext& ctx);               // Stalker.cpp
void BuildScene1Strikes(SceneContext& ctx);               // Strikes.cpp
void BuildScene1Health(SceneContext& ctx);                // Stalker.cpp
void BuildScene1Settings(SceneContext& ctx);              // Settings.cpp
void BuildScene1Sound(SceneContext& ctx);                 // Sound.cpp
void BuildMenuSound(SceneContext& ctx);                   // Sound.cpp
void BuildScene1PhoneScreen(SceneContext& ctx);           // PhoneScreen.cpp
void BuildMenuPhoneScreen(SceneContext& ctx);             // PhoneScreen.cpp
void BuildScene1Lightmaps(SceneContext& ctx);             // Lightmaps.cpp
void BuildScene1LateLists(SceneContext& ctx);             // LateLists.cpp

using PartBuilder = void (*)(SceneContext&);
struct ScenePart {
  std::string scene;
  std::string name;
  PartBuilder build;
};

// Parts of one scene, in list order.
std::vector<ScenePart> PartsOf(const std::string& scene);
// Every scene with a part, sorted.
std::vector<std::string> SceneNames();

}  // namespace scenegen
