/*
 * Picks up tagged keys by ray and turns the running count into a picture. Take raises AllKeys and
 * removes the key, while Update picks the sprite for whatever the count is now, so a reset from
 * EndTrigger shows up without a further call.
 */
#include "game/house/KistKeyCounter.h"

#include <stdexcept>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiFieldTraits.h"
#include "game/house/openable/InteractionRay.h"

using namespace ash;

void KistKeyCounter::Describe(ash::TypeBuilder<KistKeyCounter>& t) {
  t.Field("Camera", &KistKeyCounter::Camera);
  t.Field("Keys", &KistKeyCounter::Keys);
  t.Field("kistKeySprite", &KistKeyCounter::kistKeySprite);
  t.Field("Need7KeysText", &KistKeyCounter::Need7KeysText);
  t.Field("KeySound", &KistKeyCounter::KeySound);
  t.Field("AllKeys", &KistKeyCounter::AllKeys);
  t.Field("HaveKey", &KistKeyCounter::HaveKey);
  t.Operation("Take", &KistKeyCounter::Take);
}

// Take and WouldAct share this test, so a prompt and the press agree. The ray leaves out the
// player's layer, and only the object it reports is checked for the tag.
GameObject* KistKeyCounter::KeyAhead() const {
  RaycastHit hit;
  if (!CastInteractionRay(*Camera, AllButPlayerLayer(world()), hit)) return nullptr;
  return hit.gameObject().CompareTag("kistKey") ? &hit.gameObject() : nullptr;
}

bool KistKeyCounter::WouldAct(std::string_view operation) const { return operation == "Take" && KeyAhead(); }

void KistKeyCounter::Take() {
  GameObject* ahead = KeyAhead();
  if (!ahead) return;
  GameObject& key = *ahead;
  KeySound->Play();
  ++AllKeys;
  // Destroying waits for the end of the frame; hidden at once, a second press before
  // then cannot count the same key again.
  key.SetActive(false);
  world().Destroy(&key);
}

void KistKeyCounter::Update() {
  // HaveKey stays set after the count returns to 0, so the message is activated once only.
  if (!HaveKey && AllKeys != 0) {
    Need7KeysText->SetActive(true);
    HaveKey = true;
  }
  // With 8 pictures, counts 0 to 7 are valid and 8 throws.
  if (AllKeys < 0 || AllKeys >= int(Keys.size()))
    throw std::out_of_range(Str("no count picture for ", AllKeys, " keys: Keys holds ", Keys.size()));
  kistKeySprite->sprite = Keys[size_t(AllKeys)];
}
