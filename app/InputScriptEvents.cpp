// Script events that act as a player's finger would: "touch", "drag", "press" go
// through the touch input (so widgets get their pointer events in the next frame, and
// polling components see the touches); "slider" sets a slider as a drag would;
// "binding" runs an operation as a widget's binding does.
#include <nlohmann/json.hpp>
#include <string>

#include "app/AppRegistry.h"
#include "app/ScriptPlayer.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"
#include "engine/core/World.h"
#include "engine/input/TouchInput.h"
#include "engine/ui/Binding.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace ash {

namespace {

using Json = nlohmann::json;

// Unknown stands for a name that is not a phase; CheckTouch refuses it, so RunTouch does not meet
// it in a checked event.
enum class Phase { Down, Move, Up, Cancel, Unknown };

// Each phase has a short name and one or more longer spellings, and either may be used in the flat
// and in the nested form. The match is exact, so "Down" is Unknown.
Phase PhaseNamed(const std::string& s) {
  if (s == "down" || s == "began") return Phase::Down;
  if (s == "move" || s == "moved") return Phase::Move;
  if (s == "up" || s == "ended") return Phase::Up;
  if (s == "cancel" || s == "canceled" || s == "cancelled") return Phase::Cancel;
  return Phase::Unknown;
}

// An absent id is fine and means finger 0, see IdOf. Ids from kKeyFingerId up are refused, which
// keeps scripted touches off the key finger. An unsigned number too large for int64_t turns
// negative when read, so the test against 0 refuses it as well.
std::string CheckId(const Json& holder) {
  if (!holder.contains("id")) return {};
  const Json& id = holder["id"];
  if (!id.is_number_integer() || id.get<int64_t>() < 0 || id.get<int64_t>() >= TouchInput::kKeyFingerId)
    return "\"id\" takes a finger id, an integer in 0.." + std::to_string(TouchInput::kKeyFingerId - 1);
  return {};
}

// Expects a holder that CheckId accepted, so the number fits an int. Events without an id share
// finger 0: a second "down" without one fails while the first is still held.
int IdOf(const Json& holder) { return holder.contains("id") ? holder["id"].get<int>() : 0; }

// A number within the range every number from a file keeps to.
bool Number(const Json& j) {
  float f;
  return detail::ReadFloat(j, f).empty();
}

// The size is tested before the elements are read, so a short array is reported and not indexed
// past its end.
std::string CheckPoint(const Json& j, const char* what) {
  if (!j.is_array() || j.size() != 2 || !Number(j[0]) || !Number(j[1]))
    return std::string("\"") + what + "\" takes [x, y] in screen pixels";
  return {};
}

// Expects a value that CheckPoint accepted.
Vec2 PointOf(const Json& j) { return {j[0].get<float>(), j[1].get<float>()}; }

// ---- touch: {"t":1,"touch":"down","id":0,"x":200,"y":150}
//         or {"t":1,"touch":{"id":1,"phase":"began","x":200,"y":150}}
// The fields of a touch: the nested object, or the event itself for the flat form.
const Json& TouchFields(const Json& e) { return e["touch"].is_object() ? e["touch"] : e; }

// Both forms are brought down to one set of fields f and one phase, and the rules after that are
// shared. The members allowed depend on the form: with a nested object, an "id" or "x" beside it
// in the event is refused.
std::string CheckTouch(const Json& e) {
  const Json& touch = e["touch"];
  const Json& f = TouchFields(e);
  if (touch.is_object()) {
    if (std::string err = ScriptPlayer::OnlyMembers(e, {"touch"}); !err.empty()) return err;
    for (auto& [key, _] : touch.items())
      if (key != "id" && key != "phase" && key != "x" && key != "y")
        return "unexpected touch member \"" + key + "\"";
    if (!touch.contains("phase") || !touch["phase"].is_string()) return "a touch needs a \"phase\"";
  } else if (touch.is_string()) {
    if (std::string err = ScriptPlayer::OnlyMembers(e, {"touch", "id", "x", "y"}); !err.empty()) return err;
  } else {
    return "\"touch\" takes down, move, up or cancel, or an object with id, phase, x, y";
  }
  // By now touch is either a string or an object whose "phase" is a string, so neither get can
  // raise.
  Phase phase = PhaseNamed(touch.is_object() ? touch["phase"].get<std::string>() : touch.get<std::string>());
  if (phase == Phase::Unknown)
    return "a touch phase is down (began), move (moved), up (ended) or cancel (canceled)";
  if (std::string err = CheckId(f); !err.empty()) return err;
  // A position is all or nothing. Down and move must have one, up may have one, and cancel must
  // not. An up without a position leaves the place to TouchInput.
  bool hasX = f.contains("x"), hasY = f.contains("y");
  if (hasX != hasY) return "a touch position needs both \"x\" and \"y\"";
  if (hasX && (!Number(f["x"]) || !Number(f["y"]))) return "\"x\" and \"y\" take numbers of pixels";
  if ((phase == Phase::Down || phase == Phase::Move) && !hasX)
    return "a down or move touch needs \"x\" and \"y\"";
  if (phase == Phase::Cancel && hasX) return "a cancelled touch takes no position";
  return {};
}

// Expects an event that CheckTouch accepted. The touch input decides whether the finger can do
// this, and its refusal becomes the error text.
std::string RunTouch(World& world, const Json& e) {
  TouchInput* input = world.GetSystem<TouchInput>();
  if (!input) return "no touch input in this world";
  const Json& f = TouchFields(e);
  const Json& touch = e["touch"];
  Phase phase = PhaseNamed(touch.is_object() ? touch["phase"].get<std::string>() : touch.get<std::string>());
  int id = IdOf(f);
  bool hasPos = f.contains("x");
  // Without a position p is only a filler: it is passed on for a down or a move, which CheckTouch
  // lets through only with x and y.
  Vec2 p = hasPos ? Vec2{f["x"].get<float>(), f["y"].get<float>()} : Vec2{};
  bool ok = false;
  switch (phase) {
    case Phase::Down:
      ok = input->BeginTouch(id, p);
      break;
    case Phase::Move:
      ok = input->MoveTouch(id, p);
      break;
    case Phase::Up:
      // An explicit position ends the touch there; otherwise the overload that takes just the
      // finger is used.
      ok = hasPos ? input->EndTouch(id, p) : input->EndTouch(id);
      break;
    case Phase::Cancel:
      ok = input->CancelTouch(id);
      break;
    case Phase::Unknown:
      break;
  }
  if (ok) return {};
  // A down fails for a finger that is already down, while the other phases need one that is, so
  // the phase alone picks the text.
  return "finger " + std::to_string(id) + (phase == Phase::Down ? " is already down" : " is not down");
}

// ---- drag: {"t":1,"drag":{"id":1,"from":[200,150],"to":[200,300],"seconds":1}}
std::string CheckDrag(const Json& e) {
  if (std::string err = ScriptPlayer::OnlyMembers(e, {"drag"}); !err.empty()) return err;
  const Json& d = e["drag"];
  if (!d.is_object()) return "\"drag\" takes {\"id\", \"from\", \"to\", \"seconds\"}";
  // OnlyMembers looks at the event itself; the members of the nested object are tested here, so a
  // misspelt "second" is reported under its own name.
  for (auto& [key, _] : d.items())
    if (key != "id" && key != "from" && key != "to" && key != "seconds")
      return "unexpected drag member \"" + key + "\"";
  if (std::string err = CheckId(d); !err.empty()) return err;
  if (!d.contains("from") || !d.contains("to")) return "a drag needs \"from\" and \"to\"";
  if (std::string err = CheckPoint(d["from"], "from"); !err.empty()) return err;
  if (std::string err = CheckPoint(d["to"], "to"); !err.empty()) return err;
  // 0 seconds is allowed. Number goes first, since get would raise on a string.
  if (!d.contains("seconds") || !Number(d["seconds"]) || d["seconds"].get<double>() < 0)
    return "a drag needs \"seconds\", 0 or more";
  return {};
}

// Only starts the drag: the finger's path over the given seconds is handed to TouchInput in one
// call, and the event is done at once. It fails when that finger is already down.
std::string RunDrag(World& world, const Json& e) {
  TouchInput* input = world.GetSystem<TouchInput>();
  if (!input) return "no touch input in this world";
  const Json& d = e["drag"];
  int id = IdOf(d);
  if (!input->Drag(id, PointOf(d["from"]), PointOf(d["to"]), d["seconds"].get<float>()))
    return "finger " + std::to_string(id) + " is already down";
  return {};
}

// The widget a "press" or "slider" event names, shown on a canvas.
std::string FindWidget(World& world, const Json& pathJson, GameObject** out) {
  // Expects a string, which the check of either event has made sure of. out is written only on
  // success, after the object is known to be active and to have a RectTransform with a canvas, so
  // callers may use that component without a test.
  std::string path = pathJson.get<std::string>();
  GameObject* obj = world.FindByPath(path);
  if (!obj) return path + " names no object";
  // This covers the parents too: a button that is itself active under a hidden panel is refused.
  if (!obj->activeInHierarchy()) return path + " is not shown (inactive)";
  RectTransform* rt = obj->GetComponent<RectTransform>();
  if (!rt || !rt->canvas()) return path + " is not a widget on a canvas";
  *out = obj;
  return {};
}

// True when one object lies below the other, whichever way round. A press aimed at a label may
// land on the button around it, and one aimed at a button may land on a child.
bool Related(const GameObject& a, const GameObject& b) {
  return a.transform().IsChildOf(&b.transform()) || b.transform().IsChildOf(&a.transform());
}

// ---- press: {"t":1,"press":"/Canvas/Pause"}: a finger down and up on the centre.
std::string CheckPress(const Json& e) {
  if (std::string err = ScriptPlayer::OnlyMembers(e, {"press", "id"}); !err.empty()) return err;
  if (!e["press"].is_string() || e["press"].get<std::string>().empty())
    return "\"press\" takes a widget path";
  return CheckId(e);
}

// Plays a whole tap, but first works out what the finger would hit and who holds it. A press that
// could not reach the widget is thus reported with a reason, and no touch is queued for it.
std::string RunPress(World& world, const Json& e) {
  TouchInput* input = world.GetSystem<TouchInput>();
  EventSystem* events = world.GetSystem<EventSystem>();
  if (!input || !events) return "no touch input or widget events in this world";
  GameObject* widget = nullptr;
  if (std::string err = FindWidget(world, e["press"], &widget); !err.empty()) return err;
  Vec2 centre = widget->GetComponent<RectTransform>()->ScreenRect().center();
  // A finger lands on whatever is on top; say so rather than press something else.
  GameObject* receiver = events->ReceiverAt(centre);
  std::string at = " (" + std::to_string(centre.x) + ", " + std::to_string(centre.y) + ")";
  if (!receiver) return "nothing at the centre of " + widget->Path() + at + " takes a press";
  // The receiver need not be the named widget, but it must be above or below it in the hierarchy.
  // A panel lying over the button is neither, and the text names it.
  if (receiver != widget && !Related(*receiver, *widget))
    return "a press at the centre of " + widget->Path() + at + " would reach " + receiver->Path();
  int id = IdOf(e);
  // A receiver held by one finger takes no other: the press would come to nothing.
  int holder = events->HolderOf(*receiver);
  // A holder that is the pressing finger itself is no obstacle here, since BeginTouch reports it
  // if it is still down. Nor is a finger that has been lifted although the event system still
  // lists it. With id 0 and holder 1, the press is refused only while finger 1 is down.
  if (holder == id || (holder >= 0 && !input->IsFingerDown(holder))) holder = -1;
  // Downs still in the queue have not reached the event system, so HolderOf cannot know them. Two
  // presses on one button in the same frame with fingers 0 and 1 are caught here: the second finds
  // finger 0 queued on the same receiver.
  for (const Touch& down : input->QueuedDowns())
    if (down.fingerId != id && events->ReceiverAt(down.position) == receiver) holder = down.fingerId;
  if (holder >= 0)
    return "a press on " + widget->Path() + " would reach " + receiver->Path() + ", which finger " +
           std::to_string(holder) + " holds";
  if (!input->BeginTouch(id, centre)) return "finger " + std::to_string(id) + " is already down";
  // The finger went down on the line before, so the result needs no test. Down and up are queued
  // together, and the finger is free for a later event.
  input->EndTouch(id, centre);
  return {};
}

// ---- slider: {"t":1,"slider":"/Canvas/Pause/Sens","value":40}
std::string CheckSlider(const Json& e) {
  if (std::string err = ScriptPlayer::OnlyMembers(e, {"slider", "value"}); !err.empty()) return err;
  if (!e["slider"].is_string() || e["slider"].get<std::string>().empty())
    return "\"slider\" takes a widget path";
  // Only the form is tested; whether the value lies in the slider's own range is not looked at
  // here.
  if (!e.contains("value") || !Number(e["value"])) return "\"slider\" needs a number \"value\"";
  return {};
}

// Works on the Slider directly, without a finger, so unlike a press it does not ask what lies on
// top of the widget.
std::string RunSlider(World& world, const Json& e) {
  GameObject* widget = nullptr;
  if (std::string err = FindWidget(world, e["slider"], &widget); !err.empty()) return err;
  Slider* slider = widget->GetComponent<Slider>();
  if (!slider) return widget->Path() + " has no Slider";
  // No pointer event is involved that could be turned away, so a slider that takes no input has to
  // be refused here.
  if (!slider->IsInteractable()) return widget->Path() + " is not interactable";
  slider->SetValue(e["value"].get<float>());
  return {};
}

// ---- binding: {"t":1,"binding":{"target":"/Keypad#CodePlatta","operation":"SetCodeIndex",
// "argument":2}}: runs what a widget binding of that form runs, argument and all.
std::string CheckBinding(const Json& e) {
  // Tests only that target and operation are strings. Whether they name something real comes out
  // in RunBinding, when the binding is built against the world.
  if (std::string err = ScriptPlayer::OnlyMembers(e, {"binding"}); !err.empty()) return err;
  const Json& b = e["binding"];
  if (!b.is_object() || !b.contains("target") || !b["target"].is_string() || !b.contains("operation") ||
      !b["operation"].is_string())
    return "\"binding\" takes {\"target\": \"/Path#Type\", \"operation\": \"Name\"[, \"argument\": value]}";
  return {};
}

// Builds a binding for this one call, runs it and drops it. An error from FromJson is returned
// before anything has been invoked.
std::string RunBinding(World& world, const Json& e) {
  LoadContext ctx;
  ctx.world = &world;
  ctx.file = "script";
  ctx.objectPath = e["binding"]["target"].get<std::string>();
  ctx.field = "binding";
  ctx.resolveImmediately = true;
  Binding binding;
  if (std::string err = Binding::FromJson(e["binding"], binding, ctx, false); !err.empty()) return err;
  binding.Invoke(nullptr);
  return {};
}

}  // namespace

// The name of a kind is the member that its functions index in the event, so renaming one means
// changing both.
void AddInputScriptEvents() {
  ScriptPlayer::AddKind("touch", {CheckTouch, RunTouch});
  ScriptPlayer::AddKind("drag", {CheckDrag, RunDrag});
  ScriptPlayer::AddKind("press", {CheckPress, RunPress});
  ScriptPlayer::AddKind("slider", {CheckSlider, RunSlider});
  ScriptPlayer::AddKind("binding", {CheckBinding, RunBinding});
}

}  // namespace ash
