/*
 * Hands a behaviour's sequences, timed calls and changes of its enabled flag to its World. Names
 * are first looked up in the registered type; an unknown one is logged and nothing starts.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace ash {

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag is stored first because IsActiveAndEnabled reads it. On an inactive object this
  // reports false even when enabling.
  world().OnComponentActivity(*this, IsActiveAndEnabled());
}

bool Behaviour::IsActiveAndEnabled() const { return enabled_ && Component::IsActiveAndEnabled(); }

void Behaviour::StartSequence(const std::string& name, Sequence sequence) {
  world().StartSequence(*this, name, std::move(sequence));
}

void Behaviour::StartSequence(const std::string& name) {
  // An unregistered class has no Type() and ends up in the same error as an unknown name.
  const SequenceInfo* info = Type() ? Type()->FindSequence(name) : nullptr;
  if (!info) {
    Log::Error(Str("Sequence '", name, "' couldn't be started: ", TypeName(),
                   " has no such sequence (object ", gameObject().Path(), ")"));
    return;
  }
  world().StartSequence(*this, name, info->make(*this));
}

void Behaviour::StopSequence(const std::string& name) { world().StopSequences(*this, name); }
void Behaviour::StopAllSequences() { world().StopAllSequences(*this); }

void Behaviour::Invoke(const std::string& operation, float delaySeconds) {
  // The negative period marks a call that does not repeat.
  InvokeRepeating(operation, delaySeconds, -1.0f);
}

void Behaviour::InvokeRepeating(const std::string& operation, float delaySeconds, float periodSeconds) {
  const OperationInfo* op = Type() ? Type()->FindOperation(operation) : nullptr;
  // A scheduled call passes no arguments, so an operation that takes some is refused like a
  // missing one.
  if (!op || op->arity != 0) {
    Log::Error(Str("Trying to Invoke method: ", TypeName(), ".", operation, " couldn't be called (object ",
                   gameObject().Path(), ")"));
    return;
  }
  world().Schedule(*this, *op, delaySeconds, periodSeconds);
}

float Behaviour::DeltaTime() const { return world().time().deltaTime; }

}  // namespace ash
