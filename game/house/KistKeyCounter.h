#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Sprite.h"
#include "game/player/ControlHandler.h"

namespace ash {
class AudioSource;
class Image;
}  // namespace ash

// Counts the coffin keys the player picks up and shows the count as a picture.
class KistKeyCounter : public ash::Behaviour, public ControlHandler {
 public:
  static void Describe(ash::TypeBuilder<KistKeyCounter>& t);

  // The first-key message once; the count picture shows Keys[AllKeys]. Whether the
  // picture is shown is the scene's (and the ending's) choice.
  void Update() override;

  // Bound to the take control: picks up the key ahead ("kistKey").
  void Take();
  // "Take": a key lies ahead.
  bool WouldAct(std::string_view operation) const override;

  // Fields, in declaration order.
  ash::Ref<ash::Transform> Camera;     // origin and direction of the interaction ray
  std::vector<ash::SpritePtr> Keys;    // count pictures, entry 0 for none
  ash::Ref<ash::Image> kistKeySprite;  // the on-screen count picture
  ash::Ref<ash::GameObject> Need7KeysText;
  ash::Ref<ash::AudioSource> KeySound;  // plays at each pickup
  int AllKeys = 0;
  bool HaveKey = false;  // the first-key message was shown

 private:
  // The key that the ray hits, or null.
  ash::GameObject* KeyAhead() const;
};
