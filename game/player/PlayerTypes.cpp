#include "game/player/PlayerTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/player/FirstPersonController.h"
#include "game/player/FollowTransform.h"
#include "game/player/JoystickScript.h"
#include "game/player/TouchpadScript.h"

void RegisterPlayerTypes(ash::TypeRegistry& t) {
  t.Add<FirstPersonController, ash::Behaviour>("FirstPersonController");
  t.Add<FollowTransform, ash::Behaviour>("FollowTransform");
  t.Add<JoystickScript, ash::Behaviour>("JoystickScript");
  t.Add<TouchpadScript, ash::Behaviour>("TouchpadScript");
}
