#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

// A one-shot volume: the player walking in shows the crawling figure (and, with isDoor,
// takes a door away), then the volume destroys its own object.
class IlvaneCrawlTrigger : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<IlvaneCrawlTrigger>& t);
  void OnTriggerEnter(ash::Collider& other) override;

  ash::Ref<ash::GameObject> crawlMan;  // activated on entry
  bool isDoor = false;
  ash::Ref<ash::GameObject> Door;  // deactivated on entry when isDoor

 private:
  // The player's controller and capsule may both enter in one physics step, before the
  // destroy at the end of the frame.
  bool fired_ = false;
};
