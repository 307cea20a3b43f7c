#include "game/menu/MenuTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/menu/ClickButtons.h"

void RegisterMenuTypes(ash::TypeRegistry& t) { t.Add<ClickButtons, ash::Behaviour>("ClickButtons"); }
