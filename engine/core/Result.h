#pragma once
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Assert.h"

namespace ash {

// A failed load or set-up: the message names the file, the object and the field
// where it can. Converts to any Result.
struct Failure {
  std::string message;
};
inline Failure Fail(std::string message) { return Failure{std::move(message)}; }

// What a load or set-up call returns: a value, or the message of why there is none.
// Tests true on success. Reading the value of a failure is a bug (ASH_ASSERT).
//   Result<MeshPtr> mesh = Mesh::LoadFile(path);
//   if (!mesh) return Fail(path + ": " + mesh.error());
template <typename T = void>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(Failure failure) : error_(std::move(failure.message)) {}

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  // Empty on success.
  const std::string& error() const { return error_; }

  T& value() {
    ASH_ASSERT(ok(), "the value of a failed Result was read");
    return *value_;
  }
  const T& value() const {
    ASH_ASSERT(ok(), "the value of a failed Result was read");
    return *value_;
  }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }

 private:
  std::optional<T> value_;
  std::string error_;
};

// Success, or the message of a failure, with no value.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : ok_(false), error_(std::move(failure.message)) {}

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  // Empty on success.
  const std::string& error() const { return error_; }

 private:
  bool ok_ = true;
  std::string error_;
};

// The success of a Result<void>: `return Ok();`.
inline Result<void> Ok() { return {}; }

}  // namespace ash
