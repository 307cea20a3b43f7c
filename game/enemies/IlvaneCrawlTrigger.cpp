/*
 * Reacts to a collider tagged Player by switching scene objects on or off, then retires the
 * volume.
 */
#include "game/enemies/IlvaneCrawlTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

using namespace ash;

void IlvaneCrawlTrigger::Describe(ash::TypeBuilder<IlvaneCrawlTrigger>& t) {
  t.Field("crawlMan", &IlvaneCrawlTrigger::crawlMan);
  t.Field("isDoor", &IlvaneCrawlTrigger::isDoor);
  t.Field("Door", &IlvaneCrawlTrigger::Door);
}

void IlvaneCrawlTrigger::OnTriggerEnter(Collider& other) {
  if (fired_ || !other.gameObject().CompareTag("Player")) return;
  crawlMan->SetActive(true);
  if (isDoor) Door->SetActive(false);
  // Reached once the switches succeed: an unset reference raises above and leaves the volume
  // armed.
  fired_ = true;
  world().Destroy(&gameObject());
}
