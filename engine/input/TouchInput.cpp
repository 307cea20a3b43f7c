/*
 * Turns injected touch events, scripted drags and held direction keys into one list of touches per
 * frame. Injection checks the state a finger will have once the queue is applied, then appends to
 * queue_. At each Input phase Step ages the fingers, lets StepDrags add its events behind the
 * queued ones, applies the queue, moves the key finger and rebuilds touches_ from fingers_.
 */
#include "engine/input/TouchInput.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/core/Assert.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace ash {

namespace {
// Shared by every TouchInput in the process. While it is null no widget can be located, so no key
// finger goes down.
TouchInput::WidgetLocator gLocator = nullptr;
}  // namespace

// "input": {"keyFinger": "/Canvas/Joystick", "keyFingerReach": 60}
Result<> TouchInput::ReadSceneSection(World& world, const nlohmann::json& j, LoadContext& ctx) {
  TouchInput* input = world.GetSystem<TouchInput>();
  ASH_ASSERT(input, "TouchInput is missing from the engine's system list");
  if (!j.is_object()) return Fail(detail::Expected("an object", j));
  GameObject* widget = nullptr;
  float reach = 0;
  for (auto& [key, value] : j.items()) {
    ctx.field = "input." + key;
    if (key == "keyFinger") {
      if (value.is_null()) continue;
      if (!value.is_string()) return Fail(detail::Expected("an object path or null", value));
      widget = detail::ResolvePath(ctx, world, value.get<std::string>());
      if (!widget) return Fail("path \"" + value.get<std::string>() + "\" names no object");
    } else if (key == "keyFingerReach") {
      if (!detail::ReadFloat(value, reach).empty() || reach < 0)
        return Fail("expected a number of pixels, 0 to 1e6");
    } else {
      return Fail("unknown key (expected keyFinger, keyFingerReach)");
    }
  }
  ctx.field = "input";
  // Stored only after every key has passed, so a rejected section leaves the earlier pending
  // values alone.
  input->SetPendingKeyFinger(widget, reach);
  return Ok();
}

void TouchInput::SetWidgetLocator(WidgetLocator locator) { gLocator = locator; }

// The reference points into touches_, which each Input phase clears and refills; copy the Touch to
// keep it longer.
const Touch& TouchInput::GetTouch(int index) const {
  if (index < 0 || index >= touchCount())
    throw std::out_of_range("touch index " + std::to_string(index) + " outside 0.." +
                            std::to_string(touchCount() - 1));
  return touches_[index];
}

// Starts from the finger's current phase and lets each queued event for it override that, so the
// last event wins. A finger that is down with End and then Begin queued counts as down.
bool TouchInput::QueuedDown(int fingerId) const {
  bool down = false;
  for (const Finger& f : fingers_)
    if (f.id == fingerId) down = f.phase != TouchPhase::Ended && f.phase != TouchPhase::Canceled;
  for (const Event& e : queue_)
    if (e.fingerId == fingerId) down = e.kind == EventKind::Begin || e.kind == EventKind::Move;
  return down;
}

bool TouchInput::IsFingerDown(int fingerId) const { return QueuedDown(fingerId) || Dragged(fingerId); }

std::vector<Touch> TouchInput::QueuedDowns() const {
  std::vector<Touch> downs;
  for (const Event& e : queue_)
    if (e.kind == EventKind::Begin) downs.push_back({e.fingerId, e.position, {}, TouchPhase::Began});
  for (const ScriptedDrag& d : drags_)
    if (!d.begun) downs.push_back({d.fingerId, d.from, {}, TouchPhase::Began});
  return downs;
}

bool TouchInput::Dragged(int fingerId) const {
  return std::any_of(drags_.begin(), drags_.end(),
                     [&](const ScriptedDrag& d) { return d.fingerId == fingerId; });
}

// Negative ids are refused because StepDrags marks a finished drag with -1. Zero or negative
// seconds become 0, which sends the finger to its goal in the step after its Begin.
bool TouchInput::Drag(int fingerId, Vec2 from, Vec2 to, float seconds) {
  if (fingerId < 0 || fingerId == kKeyFingerId || IsFingerDown(fingerId)) return false;
  drags_.push_back({fingerId, from, to, seconds > 0 ? seconds : 0});
  return true;
}

// Feeds each drag through queue_ like injected events. A drag's first step only queues Begin and
// starts its clock; with seconds 0.5, a step 0.25 s later gives t of about 0.5 and a Move to
// halfway.
void TouchInput::StepDrags() {
  const double now = world_.time().unscaledTime;
  for (ScriptedDrag& d : drags_) {
    if (!d.begun) {
      d.begun = true;
      d.start = now;
      queue_.push_back({d.fingerId, EventKind::Begin, d.from, true});
      continue;
    }
    // The slack absorbs float frame times summed in double.
    double elapsed = now - d.start + 1e-6;
    float t = d.seconds > 0 ? float(std::min(1.0, elapsed / d.seconds)) : 1.0f;
    queue_.push_back({d.fingerId, EventKind::Move, d.from + (d.to - d.from) * t, true});
    // Move and End are queued together, but ApplyEvents cannot take both in one frame, so the
    // finger is seen at its goal before it lifts.
    if (t >= 1) {
      queue_.push_back({d.fingerId, EventKind::End, d.to, true});
      d.fingerId = -1;  // done
    }
  }
  std::erase_if(drags_, [](const ScriptedDrag& d) { return d.fingerId < 0; });
}

bool TouchInput::BeginTouch(int fingerId, Vec2 position) {
  if (fingerId < 0 || fingerId == kKeyFingerId || IsFingerDown(fingerId)) return false;
  queue_.push_back({fingerId, EventKind::Begin, position, true});
  return true;
}

bool TouchInput::MoveTouch(int fingerId, Vec2 position) {
  if (fingerId == kKeyFingerId || Dragged(fingerId) || !QueuedDown(fingerId)) return false;
  queue_.push_back({fingerId, EventKind::Move, position, true});
  return true;
}

bool TouchInput::EndTouch(int fingerId, Vec2 position) {
  if (fingerId == kKeyFingerId || Dragged(fingerId) || !QueuedDown(fingerId)) return false;
  queue_.push_back({fingerId, EventKind::End, position, true});
  return true;
}

bool TouchInput::EndTouch(int fingerId) {
  if (fingerId == kKeyFingerId || Dragged(fingerId) || !QueuedDown(fingerId)) return false;
  // With hasPosition false ApplyEvents keeps the finger where it last was; the empty position is
  // not read.
  queue_.push_back({fingerId, EventKind::End, {}, false});
  return true;
}

bool TouchInput::CancelTouch(int fingerId) {
  if (fingerId == kKeyFingerId || Dragged(fingerId) || !QueuedDown(fingerId)) return false;
  queue_.push_back({fingerId, EventKind::Cancel, {}, false});
  return true;
}

void TouchInput::CancelAll() {
  // The ids are collected first because the last loop appends to queue_. Fingers whose Begin is
  // still queued count too; they show Began first and Canceled in a later frame.
  std::vector<int> down;
  for (const Finger& f : fingers_) down.push_back(f.id);
  for (const Event& e : queue_) down.push_back(e.fingerId);
  std::sort(down.begin(), down.end());
  down.erase(std::unique(down.begin(), down.end()), down.end());
  for (int id : down)
    if (id != kKeyFingerId && QueuedDown(id)) queue_.push_back({id, EventKind::Cancel, {}, false});
  drags_.clear();
}

// The enum value is the index: keys_ has eight slots for the eight keys, so a new Key needs a
// larger array.
void TouchInput::SetKeyState(Key key, bool down) { keys_[static_cast<int>(key)] = down; }
bool TouchInput::IsKeyDown(Key key) const { return keys_[static_cast<int>(key)]; }

void TouchInput::SetKeyFingerWidget(GameObject* widget, float reach) {
  keyWidget_ = widget;
  keyReach_ = reach > 0 ? reach : 0;
}

TouchInput::Finger* TouchInput::FindFinger(int id) {
  for (Finger& f : fingers_)
    if (f.id == id) return &f;
  return nullptr;
}

void TouchInput::Step(FramePhase phase, World&) {
  if (phase != FramePhase::Input) return;
  // Fingers that ended last frame are gone; the rest start the frame stationary.
  std::erase_if(fingers_, [](const Finger& f) {
    return f.phase == TouchPhase::Ended || f.phase == TouchPhase::Canceled;
  });
  // Positions before this frame's events, for deltaPosition. A finger that begins this frame has
  // no entry here and keeps the default delta.
  std::vector<std::pair<int, Vec2>> start;
  for (Finger& f : fingers_) {
    start.push_back({f.id, f.position});
    f.phase = TouchPhase::Stationary;
  }
  // The order matters: drags must queue their events before ApplyEvents runs, and touches_ is
  // built last so that it includes the key finger.
  StepDrags();
  ApplyEvents();
  StepKeyFinger();
  backPressed_ = std::exchange(backQueued_, false);
  pauseRequested_ = std::exchange(pauseQueued_, false);
  touches_.clear();
  for (const Finger& f : fingers_) {
    Touch t;
    t.fingerId = f.id;
    t.position = f.position;
    t.phase = f.phase;
    for (auto& [id, pos] : start)
      if (id == f.id) t.deltaPosition = f.position - pos;
    // Moves that end where the frame began are no movement.
    if (t.phase == TouchPhase::Moved && t.deltaPosition == Vec2::Zero()) t.phase = TouchPhase::Stationary;
    touches_.push_back(t);
  }
}

// Takes, per finger, the events up to its first change of phase this frame; the rest
// wait for the next frame so that no phase is lost.
void TouchInput::ApplyEvents() {
  // Begin, Move and End injected between two frames play out as Began, Moved and Ended over three
  // frames: a Began finger takes no Move, and a Moved one takes no End.
  std::vector<Event> later;
  std::vector<int> changed;  // fingers whose phase changed this frame
  auto isChanged = [&](int id) { return std::find(changed.begin(), changed.end(), id) != changed.end(); };
  for (const Event& e : queue_) {
    bool blocked = false;
    // Once one event of a finger waits, its later ones must wait too, or they would overtake it.
    // Other fingers go on.
    for (const Event& w : later) blocked |= w.fingerId == e.fingerId;
    Finger* f = FindFinger(e.fingerId);
    if (!blocked) {
      switch (e.kind) {
        case EventKind::Begin:
          // A finger that ended this frame is still in fingers_, so a new Begin with the same id
          // waits until Step has erased it.
          if (f || isChanged(e.fingerId))
            blocked = true;
          else {
            fingers_.push_back({e.fingerId, e.position, TouchPhase::Began});
            changed.push_back(e.fingerId);
          }
          break;
        case EventKind::Move:
          if (!f) break;  // cannot happen: injection checks the state
          if (f->phase == TouchPhase::Stationary || f->phase == TouchPhase::Moved) {
            f->phase = TouchPhase::Moved;
            f->position = e.position;
          } else {
            blocked = true;
          }
          break;
        case EventKind::End:
        case EventKind::Cancel:
          if (!f) break;
          if (f->phase == TouchPhase::Stationary) {
            if (e.hasPosition) f->position = e.position;
            f->phase = e.kind == EventKind::End ? TouchPhase::Ended : TouchPhase::Canceled;
            changed.push_back(e.fingerId);
          } else {
            blocked = true;
          }
          break;
      }
    }
    if (blocked) later.push_back(e);
  }
  queue_ = std::move(later);
}

void TouchInput::StepKeyFinger() {
  // Opposite keys cancel out: A and D together give x 0, and if y is 0 too the finger lifts as if
  // no key were held.
  Vec2 dir{
      float(IsKeyDown(Key::D) || IsKeyDown(Key::Right)) - float(IsKeyDown(Key::A) || IsKeyDown(Key::Left)),
      float(IsKeyDown(Key::W) || IsKeyDown(Key::Up)) - float(IsKeyDown(Key::S) || IsKeyDown(Key::Down))};
  Vec2 centre, half;
  GameObject* widget = keyWidget_.Get();
  bool located = widget && gLocator && gLocator(*widget, &centre, &half);
  Finger* f = FindFinger(kKeyFingerId);
  bool want = located && !(dir == Vec2::Zero());
  if (!f) {
    // The finger lands at the centre and is moved toward the key direction only from the next
    // frame on.
    if (want) fingers_.push_back({kKeyFingerId, centre, TouchPhase::Began});
    return;
  }
  if (!want) {
    // Lifted keys end the finger; a widget that went away cancels it.
    f->phase = located ? TouchPhase::Ended : TouchPhase::Canceled;
    return;
  }
  float reach = keyReach_ > 0 ? keyReach_ : std::max(half.x, half.y);
  // Normalizing keeps diagonals at the same reach: W with D and reach 60 gives about (42.4, 42.4)
  // from the centre, not (60, 60).
  Vec2 target = centre + dir.Normalized() * reach;
  if (!(target == f->position)) {
    f->position = target;
    f->phase = TouchPhase::Moved;
  }
}

void TouchInput::SetPendingKeyFinger(GameObject* widget, float reach) {
  pendingKeyWidget_ = widget;
  pendingKeyReach_ = reach;
}

// The section is read before the old scene goes; a scene without one has no key
// finger. A failed load's widget is freed, so its stale entry comes out empty.
void TouchInput::OnSceneLoaded(World&) {
  SetKeyFingerWidget(pendingKeyWidget_.Get(), pendingKeyReach_);
  pendingKeyWidget_.Reset();
  pendingKeyReach_ = 0;
}

}  // namespace ash
