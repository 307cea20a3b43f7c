/*
 * Turns touches into pointer callbacks on scene objects. Step feeds the frame's touches one by one
 * to ProcessTouch, which finds the receiver through ReceiverAt and Raycast when a finger goes down
 * and records it in presses_. Later phases of that finger look up the record instead of the screen
 * position, which is how a drag keeps its receiver outside the rectangle. Handlers run in the
 * middle of this and may destroy objects or change presses_, so receivers are held as Ref and
 * looked up again after each round of calls.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/PointerEvent.h"
#include "engine/core/World.h"
#include "engine/input/TouchInput.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutFrame.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/WidgetKind.h"

namespace ash {

// The key finger presses on a widget's centre; a hidden widget has none.
bool EventSystem::LocateWidget(const GameObject& widget, Vec2* centre, Vec2* halfExtent) {
  // The outputs are written only on success, in screen pixels.
  if (!widget.activeInHierarchy()) return false;
  const RectTransform* rt = widget.GetComponent<RectTransform>();
  if (!rt || !rt->canvas()) return false;
  Rect r = rt->ScreenRect();
  *centre = r.center();
  *halfExtent = r.size() * 0.5f;
  return true;
}

namespace {

// The widget's own parts pass pointer events on to the object above.
bool HandlesPointers(const Behaviour& b) {
  return b.IsActiveAndEnabled() && !(WidgetKindOf(b) & (kWidgetGraphic | kWidgetCanvas | kWidgetToggleGroup));
}

// The hook is a pointer to a virtual member, so the call reaches each behaviour's override. The
// receiver is read only while the target list is built; the handlers that follow may destroy it.
template <typename Hook>
void Dispatch(World& world, GameObject& receiver, const char* what, Hook hook, const PointerEvent& e) {
  // Handles: an earlier handler may have disabled, deactivated or even freed the rest.
  std::vector<Ref<Behaviour>> targets;
  for (auto& c : receiver.Components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) targets.emplace_back(b);
  for (const Ref<Behaviour>& ref : targets) {
    Behaviour* b = ref.Get();
    if (!b || !b->IsActiveAndEnabled()) continue;
    world.SafeCall(*b, what, [&] { (b->*hook)(e); });
  }
}
}  // namespace

namespace {
// Draw order is traversal order, so the last hit is the topmost.
void FindHit(const GameObject& o, const LayoutFrame& frame, Vec2 point, Graphic*& hit) {
  if (!o.activeInHierarchy()) return;
  bool hasRect = false, hasGraphic = false;
  for (auto& c : o.Components()) {
    unsigned kind = WidgetKindOf(*c);
    hasRect |= (kind & kWidgetRectTransform) != 0;
    hasGraphic |= (kind & kWidgetGraphic) != 0;
    // Must come before the hit test below, or a graphic on a disabled canvas's object could be
    // hit. Hits found earlier in the walk stay.
    if ((kind & kWidgetCanvas) && !static_cast<const Canvas*>(c.get())->enabled()) return;
  }
  // An object without a RectTransform shares its parent's frame, so without the hasRect test its
  // graphic would catch pointers over the parent's whole area.
  if (hasRect && hasGraphic && frame.Contains(point))
    for (auto& c : o.Components())
      if (WidgetKindOf(*c) & kWidgetGraphic)
        if (auto* g = static_cast<Graphic*>(c.get()); g->raycastTarget && g->IsActiveAndEnabled()) hit = g;
  // Children are visited even when the point misses this object, since a child may reach outside
  // its parent's rectangle.
  for (Transform* child : o.transform().children()) {
    const GameObject& co = child->gameObject();
    const Canvas* canvas = nullptr;
    const RectTransform* rt = nullptr;
    for (auto& c : co.Components()) {
      unsigned kind = WidgetKindOf(*c);
      if (kind & kWidgetCanvas) canvas = static_cast<const Canvas*>(c.get());
      if ((kind & kWidgetRectTransform) && !rt) rt = static_cast<const RectTransform*>(c.get());
    }
    // A nested canvas starts again from the safe area; other children are laid out from the frame
    // already computed for this object.
    FindHit(co, canvas ? LayoutFrame::OfCanvas(*canvas) : frame.Child(rt), point, hit);
  }
}
}  // namespace

Graphic* EventSystem::Raycast(Vec2 screenPoint) const {
  Graphic* hit = nullptr;
  // Roots come bottom first and a later hit replaces an earlier one, so the canvas with the
  // highest sortingOrder wins.
  for (Canvas* c : Canvas::RootCanvases(world_))
    FindHit(c->gameObject(), LayoutFrame::OfCanvas(*c), screenPoint, hit);
  return hit;
}

GameObject* EventSystem::ReceiverAt(Vec2 screenPoint) const {
  Graphic* hit = Raycast(screenPoint);
  if (!hit) return nullptr;
  // Interactable is not looked at here: an enabled widget that is not interactable still takes the
  // press and keeps it from the objects above.
  for (Transform* t = &hit->transform(); t; t = t->parent()) {
    GameObject& o = t->gameObject();
    for (auto& c : o.Components())
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && HandlesPointers(*b)) return &o;
    if (o.GetComponent<Canvas>()) break;  // nothing above the canvas is a widget
  }
  return nullptr;
}

// Null covers an unknown pointer, a press that found no free receiver, and a receiver destroyed
// since.
GameObject* EventSystem::PressedObject(int pointerId) const {
  for (const Press& p : presses_)
    if (p.pointerId == pointerId) return p.receiver.Get();
  return nullptr;
}

int EventSystem::HolderOf(const GameObject& receiver) const {
  for (const Press& p : presses_)
    if (p.receiver.Get() == &receiver) return p.pointerId;
  return -1;
}

EventSystem::Press* EventSystem::FindPress(int pointerId) {
  for (Press& p : presses_)
    if (p.pointerId == pointerId) return &p;
  return nullptr;
}

bool EventSystem::HeldByOther(const GameObject* receiver, int pointerId) const {
  for (const Press& p : presses_)
    if (p.pointerId != pointerId && p.receiver.Get() == receiver) return true;
  return false;
}

void EventSystem::ProcessTouch(const Touch& touch) {
  PointerEvent e;
  e.pointerId = touch.fingerId;
  e.position = touch.position;
  switch (touch.phase) {
    case TouchPhase::Began: {
      // A finger id has at most one record. One left over from a press that never ended is dropped
      // without an OnPointerUp.
      std::erase_if(presses_, [&](const Press& p) { return p.pointerId == touch.fingerId; });
      GameObject* receiver = ReceiverAt(touch.position);
      if (receiver && HeldByOther(receiver, touch.fingerId)) receiver = nullptr;
      // Recorded even without a receiver, and before the handlers run, so they can already ask
      // PressedObject or HolderOf. If finger 0 holds a button and finger 1 lands on it, finger 1
      // gets an empty record and its later phases do nothing.
      presses_.push_back({touch.fingerId, receiver, touch.position, touch.position});
      e.pressPosition = touch.position;
      if (receiver) Dispatch(world_, *receiver, "OnPointerDown", &Behaviour::OnPointerDown, e);
      break;
    }
    case TouchPhase::Moved: {
      Press* p = FindPress(touch.fingerId);
      if (!p) return;
      e.pressPosition = p->pressPosition;
      e.delta = touch.position - p->lastPosition;
      // Stored before dispatching, because a handler may change presses_ and leave p dangling. A
      // press at x 100 moved to 110 and then 125 reports deltas of 10 and 15.
      p->lastPosition = touch.position;
      if (GameObject* receiver = p->receiver.Get())
        Dispatch(world_, *receiver, "OnDrag", &Behaviour::OnDrag, e);
      break;
    }
    case TouchPhase::Stationary:
      break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled: {
      Press* p = FindPress(touch.fingerId);
      if (!p) return;
      // Copied because the erase invalidates p. With the record gone before OnPointerUp runs,
      // handlers already see the pointer as released.
      Press press = *p;
      std::erase_if(presses_, [&](const Press& q) { return q.pointerId == touch.fingerId; });
      GameObject* receiver = press.receiver.Get();
      if (!receiver) return;
      e.pressPosition = press.pressPosition;
      e.delta = touch.position - press.lastPosition;
      Dispatch(world_, *receiver, "OnPointerUp", &Behaviour::OnPointerUp, e);
      receiver = press.receiver.Get();
      // The hit is tested again after the OnPointerUp handlers, so a widget that one of them hid
      // or covered gets no click.
      if (!receiver || touch.phase != TouchPhase::Ended || ReceiverAt(touch.position) != receiver) return;
      // Handles again, as one click handler may destroy the next selectable.
      std::vector<Ref<Selectable>> selectables;
      for (Selectable* s : receiver->GetComponents<Selectable>()) selectables.emplace_back(s);
      for (const Ref<Selectable>& ref : selectables)
        if (Selectable* s = ref.Get(); s && s->IsActiveAndEnabled())
          world_.SafeCall(*s, "OnPointerClick", [&] { s->OnPointerClick(e); });
      break;
    }
  }
}

void EventSystem::Step(FramePhase phase, World& world) {
  if (phase != FramePhase::Input) return;
  TouchInput* input = world.GetSystem<TouchInput>();
  if (!input) return;
  // A copy: handlers may inject new touches, which belong to the next frame anyway.
  std::vector<Touch> touches = input->touches();
  for (const Touch& t : touches) ProcessTouch(t);
}

// A finger still down across the unload has no record afterwards, so its moves and its release are
// ignored until it presses again.
void EventSystem::OnSceneUnloading(World&) { presses_.clear(); }

}  // namespace ash
