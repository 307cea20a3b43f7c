/*
 * Finds the openable in front of the camera and opens it on a press. Click and WouldAct share
 * Ahead, so the prediction and the press test the same ray.
 */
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

OpenCloseObjects* HandInteract::Ahead() const {
  RaycastHit hit;
  if (!CastInteractionRay(*Camera, LayerMask::DefaultRaycast(), hit)) return nullptr;
  // Only the object hit counts: one without the component gives null, even if an openable stands
  // behind it.
  return hit.gameObject().GetComponent<OpenCloseObjects>();
}

void HandInteract::Click() {
  if (OpenCloseObjects* openable = Ahead()) openable->OpenMe();
}

bool HandInteract::WouldAct(std::string_view operation) const {
  if (operation != "Click") return false;
  const OpenCloseObjects* openable = Ahead();
  return openable && openable->WouldOpen();
}
