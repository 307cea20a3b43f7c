#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/MissingReferenceError.h"

// A component the scene contract says an object carries; a missing one stops the
// calling handler with a logged error, as an unset reference does.
template <typename T>
T& RequiredPart(const ash::GameObject& object, const char* what) {
  T* part = object.GetComponent<T>();
  if (!part) throw ash::MissingReferenceError(what);
  return *part;
}
