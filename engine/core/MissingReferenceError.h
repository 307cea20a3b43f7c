#pragma once
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace ash {

// A C++ type's name as the logs show it ("NavMeshAgent", "EnemyAIMom").
std::string ReadableTypeName(const std::type_info& type);

// Raised by using an empty Ref. The engine catches it around each call into game code
// and logs the component, field and object; only that call stops.
class MissingReferenceError : public std::runtime_error {
 public:
  explicit MissingReferenceError(std::string field)
      : std::runtime_error("missing reference: " + field), field_(std::move(field)) {}
  const std::string& Field() const { return field_; }

 private:
  std::string field_;
};

}  // namespace ash
