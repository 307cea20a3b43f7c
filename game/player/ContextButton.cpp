/*
 * Fades a button's graphics by whether a press would do anything. Each Update asks Wanted, moves
 * shown_ one step up or down and lets Apply scale the alphas recorded in Start.
 */
#include "game/player/ContextButton.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/MissingReferenceError.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/player/ControlHandler.h"

using namespace ash;

void ContextButton::Describe(ash::TypeBuilder<ContextButton>& t) {
  t.Field("fadeSeconds", &ContextButton::fadeSeconds);
}

void ContextButton::Start() {
  button_ = GetComponent<Button>();
  if (!button_) throw MissingReferenceError("Button on the same object");
  parts_.clear();
  // The alphas must be read before Apply, which overwrites the same field; read later, a dimmed
  // value would pass for the full look.
  for (Graphic* g : gameObject().GetComponentsInChildren<Graphic>(true)) parts_.push_back({g, g->color.a});
  shown_ = 0;
  Apply();
}

bool ContextButton::Wanted() const {
  if (!button_) return false;
  for (const Binding& b : button_->onClick.bindings) {
    Component* target = b.target.Get();
    if (!target || !b.operation) continue;
    auto* handler = dynamic_cast<const ControlHandler*>(target);
    // One acting binding is enough. Bindings without a live target or an operation were skipped
    // above and never show the button.
    if (!handler || handler->WouldAct(b.operation->name)) return true;
  }
  return false;
}

void ContextButton::Update() {
  // With fadeSeconds 0.2 a frame of 0.05 s gives a step of 0.25, so a full fade takes four frames;
  // zero or less switches in one frame.
  const float step = fadeSeconds > 0 ? world().time().unscaledDeltaTime / fadeSeconds : 1.0f;
  shown_ = std::clamp(shown_ + (Wanted() ? step : -step), 0.0f, 1.0f);
  Apply();
}

void ContextButton::Apply() {
  for (Part& p : parts_)
    if (p.graphic) p.graphic->color.a = p.alpha * shown_;
}
