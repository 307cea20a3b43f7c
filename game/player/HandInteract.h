#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/player/ControlHandler.h"

class OpenCloseObjects;
class TakeItems;

// The hand control: opens or closes the door, drawer or box straight ahead.
class HandInteract : public ash::Behaviour, public ControlHandler {
 public:
  static void Describe(ash::TypeBuilder<HandInteract>& t);

  // Bound to the hand control. Casts against the default ray layers.
  void Click();
  // "Click": what lies ahead would open, close, unlock or answer the press.
  bool WouldAct(std::string_view operation) const override;

  // Fields, in declaration order.
  ash::Ref<TakeItems> Take;         // unused by Click
  ash::Ref<ash::Transform> Camera;  // origin and direction of the ray

 private:
  // The openable that the ray hits, or null.
  OpenCloseObjects* Ahead() const;
};
