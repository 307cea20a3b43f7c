/*
 * Flips an on/off state and keeps a group and a check mark in step with it. Clicks and calls from
 * code both end in Set, which checks the group's rule, stores the state, has the group turn the
 * others off and then notifies. joined_ is the group this toggle is registered with, and is null
 * while it is in none, whatever the group field says.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/UiFieldTraits.h"

namespace ash {

void Toggle::Describe(ash::TypeBuilder<Toggle>& t) {
  t.Field("isOn", &Toggle::isOn);
  t.Field("group", &Toggle::group);
  t.Field("graphic", &Toggle::graphic);
  t.Field("onValueChanged", &Toggle::onValueChanged);
  t.Field("onClick", &Toggle::onClick);
  t.Operation("SetIsOn", &Toggle::SetIsOn);
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
  if (isOn == on) return;
  // Group rules count only while both the group and this toggle are active; otherwise the toggle
  // flips freely.
  ToggleGroup* g = joined_ && joined_->IsActiveAndEnabled() && IsActiveAndEnabled() ? joined_ : nullptr;
  if (g && !on && !g->allowSwitchOff) {
    bool otherOn = false;
    for (Toggle* t : g->toggles_) otherOn |= t != this && t->isOn;
    if (!otherOn) return;  // the group keeps one on
  }
  // Stored before the group is told: turning the others off runs their Set, which refuses unless
  // it finds another toggle on, and that is this one.
  isOn = on;
  if (g && on) g->NotifyToggleOn(*this, notify);
  UpdateGraphic();
  if (notify) onValueChanged.Invoke(isOn);
}

void Toggle::SetGroup(ToggleGroup* newGroup) {
  if (joined_) joined_->Unregister(*this);
  joined_ = nullptr;
  group = newGroup;
  if (newGroup && IsActiveAndEnabled()) {
    newGroup->Register(*this);
    joined_ = newGroup;
  }
}

void Toggle::OnPointerClick(const PointerEvent&) {
  if (!IsInteractable()) return;
  // Runs even when the group then refuses the flip.
  onClick.Invoke();
  SetIsOn(!isOn);
}

void Toggle::OnEnable() {
  if (ToggleGroup* g = group.Get(); g && !joined_) {
    g->Register(*this);
    joined_ = g;
  }
}

void Toggle::OnDisable() {
  if (joined_) joined_->Unregister(*this);
  joined_ = nullptr;
}

// The group holds a plain pointer to this toggle, so it must be taken out before the toggle goes.
// After an earlier OnDisable this does nothing.
void Toggle::OnDestroy() { OnDisable(); }

void Toggle::Start() { UpdateGraphic(); }
void Toggle::Update() { UpdateGraphic(); }

void Toggle::UpdateGraphic() {
  if (Graphic* g = graphic.Get()) g->SetEnabled(isOn);
}

}  // namespace ash
