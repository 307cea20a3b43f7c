#include "app/AppRegistry.h"

#include "app/RunnerTestCounter.h"
#include "app/RunnerTestMover.h"
#include "engine/core/TypeRegistry.h"

namespace ash {

void RegisterApp() {
  TypeRegistry& t = TypeRegistry::Instance();
  t.Add<RunnerTestCounter, Behaviour>("RunnerTestCounter");
  t.Add<RunnerTestMover, Behaviour>("RunnerTestMover");
  AddCoreScriptEvents();
  AddInputScriptEvents();
  AddKeyScriptEvents();
}

}  // namespace ash
