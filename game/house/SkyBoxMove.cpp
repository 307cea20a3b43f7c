/*
 * Advances an angle by a speed scaled with frame time, turns the speed round at either limit and
 * hands the angle to the world's skybox material, if there is one.
 */
#include "game/house/SkyBoxMove.h"

#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderSettings.h"

using namespace ash;

void SkyBoxMove::Describe(ash::TypeBuilder<SkyBoxMove>& t) {
  t.Field("rotationSpeed", &SkyBoxMove::rotationSpeed);
  t.Field("currentRotation", &SkyBoxMove::currentRotation);
}

void SkyBoxMove::Update() {
  currentRotation += rotationSpeed * DeltaTime();
  if (currentRotation >= 360) {
    rotationSpeed = -rotationSpeed;
    // Pinned to the limit: 359.9 plus 0.3 gives 360, not 360.2.
    currentRotation = 360;
  } else if (currentRotation <= 0) {
    rotationSpeed = -rotationSpeed;
    currentRotation = 0;
  }
  if (const MaterialPtr& sky = RenderSettings::Of(world()).skybox)
    sky->SetFloat("_Rotation", currentRotation);
}
