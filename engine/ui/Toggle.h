#pragma once
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/WidgetEvent.h"

namespace ash {

// An on/off switch. A click flips it (within its group's rules). Every change made
// through a click or SetIsOn runs onValueChanged with the new state; a group turning
// the others off runs theirs first. The optional graphic (the check mark) is enabled
// exactly while the toggle is on. Write isOn through SetIsOn: a direct write changes
// the flag only, with no event and no group rule (the check mark follows at the
// toggle's next frame step). onClick runs only for a click, before the flip: what a
// press sounds like, kept apart from a change made by code (a menu showing what is stored).
class Toggle : public Selectable {
 public:
  static void Describe(ash::TypeBuilder<Toggle>& t);
  bool isOn = false;
  Ref<ToggleGroup> group;
  Ref<Graphic> graphic;
  WidgetEvent<bool> onValueChanged;
  WidgetEvent<> onClick;

  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  // Leaves the old group, joins the new one (null: none).
  void SetGroup(ToggleGroup* newGroup);

  void OnPointerClick(const PointerEvent& e) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Start() override;
  void Update() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void UpdateGraphic();
  ToggleGroup* joined_ = nullptr;
};

}  // namespace ash
