// The menu's option for captions of the spoken code, under the other options.
#include "ScenePart.h"
#include "Widgets.h"

void scenegen::BuildMenuCaptionsOption(SceneContext& ctx) {
  using namespace scenegen;
  Node& options = *ctx.graph.Find("/Canvas/Options");
  Node& captions = options.Child("Captions");
  ToggleWidget(captions, "Captions for the code", {340, -200}, {580, kTouchTarget}, false, {}, {},
               {Bind("/Canvas/Start#ClickButtons", "ClickSound")});
  captions.Add("CaptionsToggle", {{"toggle", captions.Ref("Toggle")}});
}
