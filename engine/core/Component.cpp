/*
 * Reaches the transform and world through the owning object and works out a printable type name.
 * Both accessors need an owner; only IsActiveAndEnabled copes without one.
 */
#include "engine/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <typeindex>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace ash {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

std::string ReadableTypeName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle allocates with malloc, hence free as the deleter.
  std::unique_ptr<char, void (*)(void*)> raw(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                             std::free);
  std::string name = status == 0 && raw ? raw.get() : type.name();
  // Drops the 5 characters of a leading "ash::", so "ash::Door" becomes "Door".
  if (name.starts_with("ash::")) name.erase(0, 5);
  return name;
}

// An unregistered subclass (made in code, or a test's) still names its own type.
const std::string& Component::TypeName() const {
  if (type_) return type_->name;
  static std::mutex lock;
  static std::map<std::type_index, std::string> names;
  // Guards lookup and fill together. The returned reference outlives the lock because map entries
  // do not move and none is erased.
  std::lock_guard<std::mutex> hold(lock);
  auto [it, added] = names.try_emplace(std::type_index(typeid(*this)));
  if (added) it->second = ReadableTypeName(typeid(*this));
  return it->second;
}

bool Component::IsActiveAndEnabled() const { return owner_ && owner_->activeInHierarchy(); }

}  // namespace ash
