#pragma once
// Scenes are assembled from parts, each in its own source file, that register
// themselves and run in order of their rank. To add to a scene, write a new file:
//
//   #include "ScenePart.h"
//   SCENE_PART(Scene1, Hunters, 50) {   // ctx: scenegen::SceneContext&
//     scenegen::Node& vorna = ctx.graph.Root("EnemyAIVorna");
//     ...
//   }
//
// Ranks used so far: 10 house structure, 20 player rig, 30 screen controls,
// 40 game controller. Later ranks see every node of earlier ones (ctx.graph.Find).
#include <functional>
#include <string>
#include <vector>

#include "FloorPlan.h"
#include "SceneGraph.h"

namespace scenegen {

struct SceneContext {
  SceneGraph graph;
  const FloorPlan* plan = nullptr;  // the house's rooms (Scene1 only)
};

using PartBuilder = void (*)(SceneContext&);
struct ScenePart {
  std::string scene;
  std::string name;
  int rank;
  PartBuilder build;
};

bool RegisterScenePart(ScenePart part);
// Parts of one scene, by rank (then name, so the output never depends on link order).
std::vector<ScenePart> PartsOf(const std::string& scene);
std::vector<std::string> SceneNames();

}  // namespace scenegen

#define SCENE_PART(Scene, Name, Rank)                                                    \
  static void ScenePart_##Scene##_##Name(::scenegen::SceneContext& ctx);                 \
  [[maybe_unused]] static const bool kScenePart_##Scene##_##Name =                       \
      ::scenegen::RegisterScenePart({#Scene, #Name, Rank, &ScenePart_##Scene##_##Name}); \
  static void ScenePart_##Scene##_##Name([[maybe_unused]] ::scenegen::SceneContext& ctx)
