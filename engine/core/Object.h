#pragma once
#include <memory>

namespace ash {

class Object;

// Shared by an object and every Ref to it; cleared when the object goes away.
struct ObjectHandle {
  Object* target = nullptr;
};

// Base of everything a Ref can point at: game objects and components.
class Object {
 public:
  Object() : handle_(std::make_shared<ObjectHandle>(ObjectHandle{this})) {}
  virtual ~Object() { handle_->target = nullptr; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::shared_ptr<ObjectHandle>& Handle() const { return handle_; }

 private:
  std::shared_ptr<ObjectHandle> handle_;
};

}  // namespace ash
