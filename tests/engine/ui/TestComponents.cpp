#include "engine/core/TypeRegistry.h"
#include "tests/engine/ui/WidgetFixture.h"

namespace ash::test {

ASH_COMPONENT(PointerSpy, ash::Behaviour) {}
ASH_COMPONENT(BindingProbe, ash::Behaviour) {
  t.Field("clicks", &BindingProbe::clicks);
  t.Operation("Click", &BindingProbe::Click);
  t.Operation("Flag", &BindingProbe::Flag);
  t.Operation("Value", &BindingProbe::Value);
}

}  // namespace ash::test
