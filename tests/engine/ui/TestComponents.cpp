/*
 * Registers the fixture behaviours by name, so scene JSON can create a BindingProbe, and describes
 * its field and operations so that bindings can call them by string.
 */
#include "engine/core/TypeRegistry.h"
#include "tests/engine/ui/WidgetFixture.h"
#include "tests/support/TestMain.h"

namespace ash::test {

void RegisterTestTypes() {
  TypeRegistry::Instance().Add<PointerSpy, Behaviour>("PointerSpy");
  TypeRegistry::Instance().Add<BindingProbe, Behaviour>("BindingProbe");
}

void BindingProbe::Describe(TypeBuilder<BindingProbe>& t) {
  t.Field("clicks", &BindingProbe::clicks);
  t.Operation("Click", &BindingProbe::Click);
  t.Operation("Flag", &BindingProbe::Flag);
  t.Operation("Value", &BindingProbe::Value);
}

}  // namespace ash::test
