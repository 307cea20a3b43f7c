/*
 * Fills process-wide registries, so that code elsewhere can look up the test components, the
 * script event kinds and the route system by name. No component or world is made here.
 */
#include "app/AppRegistry.h"

#include "app/RoutePilot.h"
#include "app/RunnerTestCounter.h"
#include "app/RunnerTestMover.h"
#include "engine/core/System.h"
#include "engine/core/TypeRegistry.h"

namespace ash {

void RegisterApp() {
  TypeRegistry& t = TypeRegistry::Instance();
  t.Add<RunnerTestCounter, Behaviour>("RunnerTestCounter");
  t.Add<RunnerTestMover, Behaviour>("RunnerTestMover");
  AddCoreScriptEvents();
  AddInputScriptEvents();
  AddKeyScriptEvents();
  AddRouteScriptEvent();
  SystemRegistry::Instance().Add<RoutePilot>(
      "RoutePilot", {FramePhase::Audio},
      "a route's fingers for the next frame, from the frame as it finally stands");
}

}  // namespace ash
