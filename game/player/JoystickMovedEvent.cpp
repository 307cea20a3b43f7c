/*
 * Keeps listeners in a shared immutable list. Add and Remove copy it, change the copy and publish
 * that, starting over if another thread published first; Invoke walks whichever list it loaded.
 */
#include "game/player/JoystickMovedEvent.h"

#include <algorithm>

JoystickMovedEvent::ListenerId JoystickMovedEvent::Add(Listener listener) {
  const ListenerId id = nextId_.fetch_add(1);
  std::shared_ptr<const List> current = list_.load();
  for (;;) {
    auto next = std::make_shared<List>(*current);
    // Copied rather than moved, because a lost race needs the listener again for the next attempt.
    next->push_back({id, listener});
    // On failure current is refreshed with the list now published, so the retry builds on the
    // other thread's change.
    if (list_.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) return id;
  }
}

bool JoystickMovedEvent::Remove(ListenerId id) {
  std::shared_ptr<const List> current = list_.load();
  for (;;) {
    auto it = std::find_if(current->begin(), current->end(), [id](const Entry& e) { return e.id == id; });
    if (it == current->end()) return false;
    auto next = std::make_shared<List>(*current);
    // The iterator belongs to the old list, so its distance from the start is used to find the
    // entry in the copy.
    next->erase(next->begin() + (it - current->begin()));
    if (list_.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) return true;
  }
}

bool JoystickMovedEvent::HasListeners() const { return !list_.load()->empty(); }

size_t JoystickMovedEvent::ListenerCount() const { return list_.load()->size(); }

void JoystickMovedEvent::Invoke(ash::Vec2 direction) const {
  // The loaded list stays alive and unchanged while listeners (un)register meanwhile.
  std::shared_ptr<const List> list = list_.load();
  for (const Entry& e : *list) e.listener(direction);
}
