#pragma once
#include <vector>

#include "engine/core/Behaviour.h"

namespace ash {

class Toggle;

// Makes its active toggles exclusive: turning one on turns the others off. Without
// allowSwitchOff the toggle that is on cannot be turned off (a click on it does
// nothing), and on creation the group turns its first toggle on if none is.
class ToggleGroup : public Behaviour {
 public:
  static void Describe(ash::TypeBuilder<ToggleGroup>& t);
  bool allowSwitchOff = false;

  bool AnyTogglesOn() const;
  // Active member toggles that are on, in scene order of joining.
  std::vector<Toggle*> ActiveToggles() const;
  // Active members, in the order they joined.
  const std::vector<Toggle*>& toggles() const { return toggles_; }
  // Turns every member off (notifying), allowed or not.
  void SetAllTogglesOff();

  void Start() override;
  void OnDestroy() override;

 private:
  friend class Toggle;
  void Register(Toggle& t);
  void Unregister(Toggle& t);
  void NotifyToggleOn(Toggle& on, bool notify);

  std::vector<Toggle*> toggles_;
};

}  // namespace ash
