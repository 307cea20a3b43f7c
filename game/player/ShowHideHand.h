#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

// Hint icons and texts for what lies straight ahead of its object (which sits at the
// player camera).
class ShowHideHand : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<ShowHideHand>& t);

  // Hides Hand and Ring.
  void Start() override;
  // Sets all five hints from the tag of what the ray hits; all off on a miss.
  void Update() override;

  // Fields, in declaration order.
  std::vector<std::string> Objects;  // tags that show the ring
  ash::Ref<ash::GameObject> CrowbarText;
  ash::Ref<ash::GameObject> GasCanText;
  ash::Ref<ash::GameObject> KeyText;  // a coffin key ("kistKey")
  ash::Ref<ash::GameObject> Ring;
  ash::Ref<ash::GameObject> Hand;
  std::vector<std::string> tagsToCompare;  // tags that show the hand
};
