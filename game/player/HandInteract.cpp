#include "game/player/HandInteract.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/house/openable/InteractionRay.h"
#include "game/house/openable/OpenCloseObjects.h"
#include "game/player/TakeItems.h"

using namespace ash;

void HandInteract::Describe(ash::TypeBuilder<HandInteract>& t) {
  t.Field("Take", &HandInteract::Take);
  t.Field("Camera", &HandInteract::Camera);
  t.Operation("Click", &HandInteract::Click);
}

void HandInteract::Click() {
  RaycastHit hit;
  if (!CastInteractionRay(*Camera, LayerMask::DefaultRaycast(), hit)) return;
  if (auto* openable = hit.gameObject().GetComponent<OpenCloseObjects>()) openable->OpenMe();
}
