#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Vec2.h"

// A list of listeners receiving a 2-vector. The list is immutable once published;
// adding or removing swaps in a new list by compare-and-swap, so registration is safe
// from any thread while a notification walks the list it loaded.
class JoystickMovedEvent {
 public:
  using Listener = std::function<void(ash::Vec2)>;
  using ListenerId = uint64_t;

  // Returns the id that removes this listener again.
  ListenerId Add(Listener listener);
  // Returns false when no listener has this id.
  bool Remove(ListenerId id);
  bool HasListeners() const;
  size_t ListenerCount() const;
  // Calls every listener in registration order on the calling thread.
  void Invoke(ash::Vec2 direction) const;

 private:
  struct Entry {
    ListenerId id;
    Listener listener;
  };
  using List = std::vector<Entry>;
  std::atomic<std::shared_ptr<const List>> list_{std::make_shared<const List>()};
  std::atomic<ListenerId> nextId_{1};
};
