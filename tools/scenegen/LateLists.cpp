// Last of Scene1: the lists that name what every part put in the scene. Death, the old
// woman's killing strike and the ending hide every on-screen control and display,
// whichever part put it on the canvas; the ending removes every enemy.
#include "ScenePart.h"
#include "Widgets.h"

void scenegen::BuildScene1LateLists(SceneContext& ctx) {
  using namespace scenegen;
  const Json ui = OnScreenControls(*ctx.graph.Find("/Canvas"));
  for (auto [path, type] :
       {std::pair{"/GameController", "Health"}, {"/Vorna", "HitFlyMom1"}, {"/EndVolume", "EndTrigger"}})
    if (Node* node = ctx.graph.Find(path))
      if (ComponentSpec* c = node->Find(type)) c->fields["UI"] = ui;

  Json enemies = Json::array();
  for (const char* path : {"/Mom", "/Vorna", "/Ilvane", "/IlvaneCrawler"})
    if (ctx.graph.Find(path)) enemies.push_back(path);
  if (Node* end = ctx.graph.Find("/EndVolume"))
    if (ComponentSpec* c = end->Find("EndTrigger")) c->fields["Enemy"] = enemies;
}
