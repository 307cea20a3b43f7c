/*
 * Registers the openable component under the name "OpenCloseObjects", with ash::Behaviour as its
 * base.
 */
#include "game/house/openable/OpenableTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/house/openable/OpenCloseObjects.h"

void RegisterOpenableTypes(ash::TypeRegistry& t) {
  t.Add<OpenCloseObjects, ash::Behaviour>("OpenCloseObjects");
}
