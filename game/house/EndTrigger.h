#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Sprite.h"
#include "game/player/ControlHandler.h"

namespace ash {
class Animation;
class Image;
}  // namespace ash
class KistKeyCounter;

// The coffin and the way out: with the full set of keys the coffin unlocks; walking
// into this object's trigger volume afterwards plays the ending and returns to the menu.
class EndTrigger : public ash::Behaviour, public ControlHandler {
 public:
  static void Describe(ash::TypeBuilder<EndTrigger>& t);

  // The player entering after the coffin is unlocked: the ending starts and the
  // enemies are destroyed.
  void OnTriggerEnter(ash::Collider& other) override;

  // Bound to the hand control: unlocks the coffin ahead when the count shows the full
  // set. Casts against the default ray layers.
  void OpenCoffin();
  // "OpenCoffin": the coffin is ahead and the count shows the full set.
  bool WouldAct(std::string_view operation) const override;
  // The ending: 8 s, the eyes, 3 s, the text, 2 s, then "Menu".
  ash::Sequence End();

  // Fields, in declaration order.
  ash::Ref<ash::Transform> Camera;
  std::vector<ash::Ref<ash::GameObject>> Enemy;  // destroyed when the ending starts
  std::vector<ash::Ref<ash::GameObject>> UI;     // hidden when the ending starts
  ash::Ref<ash::GameObject> End1;                // shown when the ending starts
  ash::Ref<ash::Animation> Coffin;               // its object is what OpenCoffin must hit
  ash::Ref<ash::Image> Keys;                     // the key counter's count picture
  ash::SpritePtr KeySprite;                      // the count picture of the full set
  ash::Ref<KistKeyCounter> GameController;
  ash::Ref<ash::Animation> NosEye1;  // plays "NosEye"
  ash::Ref<ash::Animation> NosEye2;  // plays "NosEye2"
  ash::Ref<ash::GameObject> EndText;
  bool coffinOpened = false;

 private:
  bool Unlocks() const;
};
