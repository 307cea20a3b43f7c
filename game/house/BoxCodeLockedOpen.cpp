/*
 * Polls for the UnLocked marker to become active, then runs the opening steps and latches Opened.
 */
#include "game/house/BoxCodeLockedOpen.h"

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "game/house/CodeGenerator.h"

using namespace ash;

void BoxCodeLockedOpen::Describe(ash::TypeBuilder<BoxCodeLockedOpen>& t) {
  t.Field("UnLocked", &BoxCodeLockedOpen::UnLocked);
  t.Field("AnimName", &BoxCodeLockedOpen::AnimName);
  t.Field("GameController", &BoxCodeLockedOpen::GameController);
  t.Field("Opened", &BoxCodeLockedOpen::Opened);
}

void BoxCodeLockedOpen::Update() {
  if (Opened || !UnLocked->activeSelf()) return;
  // Closing the panel also sets the time scale back to 1, which opening it had set to 0.
  GameController->CloseCodeMenu();
  Ref<Animation> clips = GetComponent<Animation>();
  clips.SetFieldName("Animation (on the box itself)");
  clips->Play(AnimName);
  gameObject().SetTag("Untagged");
  // Set last, so if a step above raises, the next frame tries again.
  Opened = true;
}
