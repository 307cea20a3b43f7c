#pragma once
#include <memory>
#include <type_traits>

#include "engine/core/MissingReferenceError.h"
#include "engine/core/Object.h"

namespace ash {

// Non-owning handle to a GameObject or a component. Empty when unset or when its
// target is destroyed; it then tests false, and -> or * raise MissingReferenceError.
// The field name (set when the field is registered) goes into that error; a Ref made in
// code names its target type instead.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Set(target); }
  template <typename U, typename = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& other) : handle_(other.RawHandle()), cached_(other.Get()), field_(other.FieldName()) {}

  Ref(const Ref&) = default;
  // Assignment takes the target only; the field keeps its own name.
  Ref& operator=(const Ref& o) {
    handle_ = o.handle_;
    cached_ = o.cached_;
    return *this;
  }
  Ref& operator=(T* target) {
    Set(target);
    return *this;
  }
  void Reset() { Set(nullptr); }

  // The target, or nullptr when empty. Never raises.
  T* Get() const { return handle_ && handle_->target ? cached_ : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }

  // The target; raises MissingReferenceError when empty.
  T& operator*() const { return *Require(); }
  T* operator->() const { return Require(); }
  T* Require() const {
    T* p = Get();
    if (!p) throw MissingReferenceError(field_ ? field_ : "(local Ref<" + ReadableTypeName(typeid(T)) + ">)");
    return p;
  }

  void SetFieldName(const char* name) { field_ = name; }
  const char* FieldName() const { return field_; }
  const std::shared_ptr<ObjectHandle>& RawHandle() const { return handle_; }

 private:
  void Set(T* target) {
    if (target) {
      handle_ = static_cast<const Object*>(target)->Handle();
      cached_ = target;
    } else {
      handle_.reset();
      cached_ = nullptr;
    }
  }

  std::shared_ptr<ObjectHandle> handle_;
  T* cached_ = nullptr;
  const char* field_ = nullptr;
};

}  // namespace ash
