/*
 * Shows hints for whatever the player looks at. Each Update casts one ray from this object and
 * sets the hand, the ring and three texts from the tag of what it hits, so nothing carries over
 * from the frame before.
 */
#include "game/player/ShowHideHand.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/house/openable/InteractionRay.h"

using namespace ash;

void ShowHideHand::Describe(ash::TypeBuilder<ShowHideHand>& t) {
  t.Field("Objects", &ShowHideHand::Objects);
  t.Field("CrowbarText", &ShowHideHand::CrowbarText);
  t.Field("GasCanText", &ShowHideHand::GasCanText);
  t.Field("KeyText", &ShowHideHand::KeyText);
  t.Field("Ring", &ShowHideHand::Ring);
  t.Field("Hand", &ShowHideHand::Hand);
  t.Field("tagsToCompare", &ShowHideHand::tagsToCompare);
}

void ShowHideHand::Start() {
  // The texts are left alone here and get their state from the first Update.
  Hand->SetActive(false);
  Ring->SetActive(false);
}

void ShowHideHand::Update() {
  RaycastHit hit;
  if (!CastInteractionRay(transform(), AllButPlayerLayer(world()), hit)) {
    // Nothing in reach: everything must be hidden here, since there is no tag to judge by.
    Hand->SetActive(false);
    Ring->SetActive(false);
    CrowbarText->SetActive(false);
    GasCanText->SetActive(false);
    KeyText->SetActive(false);
    return;
  }
  const std::string& tag = hit.gameObject().tag();
  auto listed = [&](const std::vector<std::string>& tags) {
    // The whole tag must match exactly; an empty list matches nothing.
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
  };
  // One object has one tag, so at most one of the three texts shows.
  CrowbarText->SetActive(tag == "crowbar");
  GasCanText->SetActive(tag == "bensindunk");
  KeyText->SetActive(tag == "kistKey");
  Hand->SetActive(listed(tagsToCompare));
  // Checked apart from the hand: a tag in both lists shows both.
  Ring->SetActive(listed(Objects));
}
