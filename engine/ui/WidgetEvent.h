#pragma once
#include <exception>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/ui/Binding.h"

namespace ash {

// A widget's event (a click, a new toggle state, a new slider value): the bindings
// set in the scene, then the listeners added in code, in that order. Args is empty or
// one value (bool, float).
template <typename... Args>
class WidgetEvent {
  static_assert(sizeof...(Args) <= 1, "a widget event carries at most one value");

 public:
  using Listener = std::function<void(Args...)>;

  std::vector<Binding> bindings;

  // A listener owned by a component is dropped once that component is gone, and its
  // errors are reported against it. Returns an id for RemoveListener.
  int AddListener(Component& owner, Listener listener) { return Add(&owner, std::move(listener)); }
  int AddListener(Listener listener) { return Add(nullptr, std::move(listener)); }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  // Removes the listeners added in code; the scene's bindings stay.
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }

  void Invoke(Args... args) {
    for (const Binding& b : std::vector<Binding>(bindings)) b.Invoke(args...);
    // A copy: listeners may add or remove listeners.
    auto listeners = listeners_;
    for (auto& e : listeners) {
      if (e.hasOwner && !e.owner) continue;
      try {
        e.fn(args...);
      } catch (const std::exception& ex) {
        if (Component* owner = e.owner.Get())
          owner->world().ReportError(*owner, "widget event listener", ex);
        else
          Log::Error(Str("widget event listener failed: ", ex.what()));
      }
    }
  }

 private:
  struct Entry {
    int id;
    bool hasOwner;
    Ref<Component> owner;
    Listener fn;
  };
  int Add(Component* owner, Listener listener) {
    int id = nextId_++;
    listeners_.push_back({id, owner != nullptr, owner, std::move(listener)});
    return id;
  }
  std::vector<Entry> listeners_;
  int nextId_ = 1;
};

}  // namespace ash
