/*
 * Enters the house behaviours in the engine's type registry, pairing each class with a text name
 * and its base type. The class headers are included because the registration templates work on the
 * types themselves.
 */
#include "game/house/HouseTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/house/AnimationLookAt.h"
#include "game/house/BoxCodeLockedOpen.h"
#include "game/house/CodeGenerator.h"
#include "game/house/CodeNumbers.h"
#include "game/house/CodePlatta.h"
#include "game/house/CollisinIgnorer.h"
#include "game/house/EndTrigger.h"
#include "game/house/GeneratorMotor.h"
#include "game/house/KistKeyCounter.h"
#include "game/house/MapFloors.h"
#include "game/house/ObjectSounds.h"
#include "game/house/OpenCloseMap.h"
#include "game/house/RandomizedOP.h"
#include "game/house/SkyBoxMove.h"
#include "game/house/SpokenCodeCaptions.h"
#include "game/house/TextInactive.h"

// A new behaviour in this folder needs both its include above and an entry here. Each name is
// spelled exactly like its class, CollisinIgnorer included, so text that refers to a component by
// name must use the same spelling.
void RegisterHouseTypes(ash::TypeRegistry& t) {
  t.Add<CodeNumbers, ash::Behaviour>("CodeNumbers");
  t.Add<CodePlatta, ash::Behaviour>("CodePlatta");
  t.Add<SpokenCodeCaptions, ash::Behaviour>("SpokenCodeCaptions");
  // Only ash::Behaviour is given as the base, although CodeGenerator, KistKeyCounter and
  // EndTrigger also derive from ControlHandler.
  t.Add<CodeGenerator, ash::Behaviour>("CodeGenerator");
  t.Add<GeneratorMotor, ash::Behaviour>("GeneratorMotor");
  t.Add<BoxCodeLockedOpen, ash::Behaviour>("BoxCodeLockedOpen");
  t.Add<KistKeyCounter, ash::Behaviour>("KistKeyCounter");
  t.Add<EndTrigger, ash::Behaviour>("EndTrigger");
  t.Add<ObjectSounds, ash::Behaviour>("ObjectSounds");
  t.Add<AnimationLookAt, ash::Behaviour>("AnimationLookAt");
  t.Add<SkyBoxMove, ash::Behaviour>("SkyBoxMove");
  t.Add<TextInactive, ash::Behaviour>("TextInactive");
  t.Add<RandomizedOP, ash::Behaviour>("RandomizedOP");
  t.Add<OpenCloseMap, ash::Behaviour>("OpenCloseMap");
  t.Add<MapFloors, ash::Behaviour>("MapFloors");
  t.Add<CollisinIgnorer, ash::Behaviour>("CollisinIgnorer");
}
