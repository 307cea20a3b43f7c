/*
 * Holds the toggles that have joined and turns the others off when one goes on. Toggles add and
 * remove themselves through Register and Unregister, and Toggle::Set calls NotifyToggleOn once its
 * own state is stored. The list and each toggle's joined_ point at each other without owning, so
 * whichever side is destroyed first clears the link.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Toggle.h"

namespace ash {

void ToggleGroup::Describe(ash::TypeBuilder<ToggleGroup>& t) {
  t.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](Toggle* t) { return t->isOn; });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : toggles_)
    if (t->isOn) out.push_back(t);
  return out;
}

void ToggleGroup::SetAllTogglesOff() {
  bool saved = allowSwitchOff;
  // Lifted for the loop, since Toggle::Set would otherwise refuse to turn the last one off.
  allowSwitchOff = true;
  for (Toggle* t : std::vector<Toggle*>(toggles_)) t->SetIsOn(false);
  allowSwitchOff = saved;
}

// The scene may have left none or several on; settle it before play starts.
void ToggleGroup::Start() {
  // The earliest to join wins: with A, B and C on, B and C are turned off.
  std::vector<Toggle*> on = ActiveToggles();
  if (on.size() > 1)
    for (size_t i = 1; i < on.size(); ++i) on[i]->SetIsOn(false);
  else if (on.empty() && !allowSwitchOff && !toggles_.empty())
    toggles_.front()->SetIsOn(true);
}

void ToggleGroup::Register(Toggle& t) {
  if (std::find(toggles_.begin(), toggles_.end(), &t) == toggles_.end()) toggles_.push_back(&t);
}

void ToggleGroup::Unregister(Toggle& t) { std::erase(toggles_, &t); }

void ToggleGroup::NotifyToggleOn(Toggle& on, bool notify) {
  // Walks a copy, because a listener run by Set may make toggles join or leave.
  for (Toggle* t : std::vector<Toggle*>(toggles_))
    if (t != &on && t->isOn) t->Set(false, notify);
}

void ToggleGroup::OnDestroy() {
  // Toggles may outlive the group; a joined_ left set would have them unregister from a destroyed
  // object.
  for (Toggle* t : toggles_) t->joined_ = nullptr;
  toggles_.clear();
}

}  // namespace ash
