/*
 * Turns pointer events on the widget into a direction that others either poll from InputDirection
 * or receive through onJoyStickMoved. Start resolves the base and knob and measures the radius
 * that OnDrag divides by. Press and drag share one path; release and disabling both return the
 * stick to zero.
 */
#include "game/player/JoystickScript.h"

#include <charconv>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/PointerEvent.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace ash;

JoystickMovedEvent JoystickScript::onJoyStickMoved;

void JoystickScript::Describe(ash::TypeBuilder<JoystickScript>& t) {
  using C = JoystickScript;
  t.Field("outerCircle", &C::outerCircle);
  t.Field("innerCircle", &C::innerCircle);
  t.Field("outerRectTransform", &C::outerRectTransform);
  t.Field("innerRectTransform", &C::innerRectTransform);
  t.Field("radius", &C::radius);
  t.Field("joyStickDirection", &C::joyStickDirection);
  t.Field("InputDirection", &C::InputDirection);
}

namespace {
// Reports a missing child with the parent's path and the role it should fill, instead of leaving a
// null to fail later.
GameObject& FirstChild(GameObject& parent, const char* role) {
  Transform* child = parent.transform().GetChild(0);
  if (!child) throw std::runtime_error(Str("'", parent.Path(), "' has no child for the joystick's ", role));
  return child->gameObject();
}
}  // namespace

void JoystickScript::Start() {
  GameObject& base = FirstChild(gameObject(), "base image");
  GameObject& knob = FirstChild(base, "knob image");
  outerCircle = base.GetComponent<Image>();
  innerCircle = knob.GetComponent<Image>();
  outerRectTransform = base.GetComponent<RectTransform>();
  innerRectTransform = knob.GetComponent<RectTransform>();
  // Touch every reference now so a broken layout is reported at creation.
  outerCircle.Require();
  innerCircle.Require();
  // Measured once: a base 200 wide gives 100, and a later resize is not noticed.
  radius = outerRectTransform->sizeDelta.x * 0.5f;
  innerRectTransform.Require();
}

// A press counts as a drag at once, so the stick reacts before the finger moves.
void JoystickScript::OnPointerDown(const PointerEvent& e) { OnDrag(e); }

void JoystickScript::OnDrag(const PointerEvent& e) {
  // A base without width would turn every drag into a non-finite direction.
  if (!(radius > 0))
    throw std::runtime_error(Str("the joystick's base on '", gameObject().Path(), "' has no width"));
  Vec2 offset;
  // If the point cannot be converted, the last direction and knob position stay in force.
  if (!outerRectTransform->ScreenPointToLocal(e.position, &offset, e.pressEventCamera)) return;
  // With radius 100 an offset of (300, 400) has length 500 and becomes (60, 80), which gives the
  // direction (0.6, 0.8, 0).
  if (offset.Length() > radius) offset = offset.Normalized() * radius;
  InputDirection = {offset.x / radius, offset.y / radius, 0};
  innerRectTransform->anchoredPosition = offset;
  // Called after the field and the knob are updated, so a listener that reads InputDirection sees
  // the new value.
  if (onJoyStickMoved.HasListeners()) onJoyStickMoved.Invoke({InputDirection.x, InputDirection.y});
  Log::Info("Joystick Input Direction: " + FormatDirection(InputDirection));
}

void JoystickScript::OnPointerUp(const PointerEvent&) {
  // FirstPersonController reads this field every frame, so a value left here would keep the player
  // walking.
  InputDirection = {0, 0, 0};
  innerRectTransform->anchoredPosition = {0, 0};
  if (onJoyStickMoved.HasListeners()) onJoyStickMoved.Invoke({0, 0});
}

void JoystickScript::OnDisable() {
  // A stick already centred, for example after a normal release, sends no second zero to the
  // listeners.
  if (InputDirection == Vec3{0, 0, 0}) return;
  InputDirection = {0, 0, 0};
  // On a scene unload the knob may already be gone.
  if (RectTransform* knob = innerRectTransform.Get()) knob->anchoredPosition = {0, 0};
  if (onJoyStickMoved.HasListeners()) onJoyStickMoved.Invoke({0, 0});
}

std::string JoystickScript::FormatDirection(Vec3 v) {
  std::string out = "(";
  const float parts[3] = {v.x, v.y, v.z};
  for (int i = 0; i < 3; ++i) {
    // Filled by to_chars, which writes no terminating null; the text therefore ends at r.ptr.
    char buf[32];
    // + 0.0f turns -0 into 0.
    auto r = std::to_chars(buf, buf + sizeof buf, parts[i] + 0.0f, std::chars_format::fixed, 2);
    out.append(buf, r.ptr);
    out += i < 2 ? ", " : ")";
  }
  return out;
}
