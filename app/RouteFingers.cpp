#include "app/RouteFingers.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "app/RouteGeometry.h"
#include "app/ScriptPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/TouchInput.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace ash {

using namespace route;

void RouteFingers::Clear() {
  walk_ = {};
  aim_ = Aim::None;
  maxTurnPx_ = 40;
}

void RouteFingers::Look(Vec3 point) {
  aim_ = Aim::Point;
  aimPoint_ = point;
}

void RouteFingers::LookAway(Vec3 point) {
  aim_ = Aim::Away;
  aimPoint_ = point;
  maxTurnPx_ = 90;
}

void RouteFingers::Glance(Vec3 point) {
  aim_ = Aim::Point;
  aimPoint_ = point;
  maxTurnPx_ = 90;
}

std::string RouteFingers::Press(const std::string& widget) {
  Result<> played =
      ScriptPlayer::PlayNow(world_, nlohmann::json{{"t", 0}, {"press", widget}, {"id", kTapFinger}});
  return played ? std::string() : played.error();
}

void RouteFingers::Drive(const std::string& traceHead) {
  TouchInput* input = world_.GetSystem<TouchInput>();
  EventSystem* events = world_.GetSystem<EventSystem>();
  GameObject* cam = world_.FindByPath(setup_.camera);
  if (!input || !events) return;
  auto rectOf = [&](const std::string& path, Rect* r) {
    GameObject* o = world_.FindByPath(path);
    RectTransform* rt = o && o->activeInHierarchy() ? o->GetComponent<RectTransform>() : nullptr;
    if (!rt) return (GameObject*)nullptr;
    *r = rt->ScreenRect();
    return o;
  };

  // The joystick: down at its centre, then held off it in the walking direction.
  Rect stick;
  GameObject* stickObject = rectOf(setup_.joystick, &stick);
  if (cam && stickObject && walk_.Length() > 0.05f && world_.time().timeScale > 0) {
    Vec3 f = cam->transform().forward();
    f = Vec3{f.x, 0, f.z}.Normalized();
    const Vec3 r{f.z, 0, -f.x};
    const float reach = 0.5f * std::min(stick.width, stick.height);
    const Vec2 offset{Dot(walk_, r) * reach, Dot(walk_, f) * reach};
    if (!stickDown_) {
      stickCentre_ = stick.center();
      stickDown_ = input->BeginTouch(kStickFinger, stickCentre_);
    } else {
      input->MoveTouch(kStickFinger, {stickCentre_.x + offset.x, stickCentre_.y + offset.y});
    }
  } else if (stickDown_) {
    input->EndTouch(kStickFinger);
    stickDown_ = false;
  }

  // The touchpad: strokes across it, lifted and put down again at its edges.
  Rect pad;
  GameObject* padObject = rectOf(setup_.touchpad, &pad);
  if (!cam || !padObject) return;
  const Vec3 f = cam->transform().forward();
  const float yaw = YawOf(f), pitch = PitchOf(f);
  if (padDown_ && std::fabs(lastPadDx_) >= 4) {
    float seen = Wrap(yaw - lastYaw_) / lastPadDx_;
    // Something else turning the view (the stalker's pull, a shove) says nothing of
    // the finger: only answers near the estimate teach it.
    if (seen > 0.5f * degPerPx_ && seen < 2 * degPerPx_)
      degPerPx_ = std::clamp(0.8f * degPerPx_ + 0.2f * seen, 0.002f, 0.5f);
  }
  lastYaw_ = yaw;
  lastPitch_ = pitch;
  float errYaw = 0, errPitch = 0;
  if (aim_ != Aim::None) {
    Vec3 d = aimPoint_ - cam->transform().position();
    errYaw = Wrap(YawOf(d) - yaw);
    errPitch = std::clamp(PitchOf(d), -60.0f, 70.0f) - pitch;
  }
  const bool turn = (std::fabs(errYaw) > 0.3f || std::fabs(errPitch) > 0.3f) && world_.time().timeScale > 0;
  // "trace": the pilot's state twice a second, for writing and mending routes.
  if (setup_.trace && world_.time().frameCount % 30 == 0) {
    const Vec3 c = cam->transform().position();
    Log::Info(Str("route trace: t=", world_.time().unscaledTime, " ", traceHead, " eye (", c.x, ", ", c.y,
                  ", ", c.z, ") walk (", walk_.x, ", ", walk_.z, ") yaw ", yaw, " err ", errYaw, "/",
                  errPitch, " pad ", padDown_ ? "down" : "up", " (", padPos_.x, ", ", padPos_.y, ") k ",
                  degPerPx_));
  }
  if (!turn) {
    if (padDown_) input->EndTouch(kPadFinger);
    padDown_ = false;
    lastPadDx_ = 0;
    return;
  }
  auto px = [&](float err) {
    float v = std::clamp(err / degPerPx_ * 0.7f, -maxTurnPx_, maxTurnPx_);
    if (std::fabs(v) < 1) v = err > 0 ? 1.0f : -1.0f;
    return std::fabs(err) > 0.3f ? v : 0.0f;
  };
  const float dx = px(errYaw), dy = -px(errPitch);
  // Strokes keep to the pad's upper left, clear of the controls along its right and
  // bottom edges (a finger landing on one would press it).
  const float x0 = pad.x + pad.width * 0.06f, x1 = pad.x + pad.width * 0.5f;
  const float y0 = pad.y + pad.height * 0.45f, y1 = pad.y + pad.height * 0.9f;
  if (!padDown_) {
    // Land where the pad itself takes the finger, not a button on it, with room to
    // stroke the way the view must turn.
    Vec2 at{dx >= 0 ? x0 + 5 : x1 - 5, (y0 + y1) / 2};
    for (float k : {0.05f, 0.15f, 0.3f, 0.5f}) {
      Vec2 c{at.x, dy >= 0 ? y0 + (y1 - y0) * k : y1 - (y1 - y0) * k};
      GameObject* r = events->ReceiverAt(c);
      if (!r || Within(*r, *padObject)) {
        at = c;
        break;
      }
    }
    padDown_ = input->BeginTouch(kPadFinger, at);
    padPos_ = padLanded_ = at;
    lastPadDx_ = 0;
    return;
  }
  Vec2 next{padPos_.x + dx, padPos_.y + dy};
  const float xMax = x1 + pad.width * 0.1f;
  if (next.x < x0 || next.x > xMax || next.y < y0 || next.y > y1) {
    // A stroke at its end is lifted; one just begun goes as far as the pad lets it.
    const float travelled = std::hypot(padPos_.x - padLanded_.x, padPos_.y - padLanded_.y);
    Vec2 clamped{std::clamp(next.x, x0, xMax), std::clamp(next.y, y0, y1)};
    if (travelled > 30 || (clamped.x == padPos_.x && clamped.y == padPos_.y)) {
      input->EndTouch(kPadFinger);
      padDown_ = false;
      lastPadDx_ = 0;
      return;
    }
    next = clamped;
  }
  input->MoveTouch(kPadFinger, next);
  lastPadDx_ = next.x - padPos_.x;
  lastPadDy_ = next.y - padPos_.y;
  padPos_ = next;
}

void RouteFingers::Lift() {
  TouchInput* input = world_.GetSystem<TouchInput>();
  if (!input) return;
  if (stickDown_ && input->IsFingerDown(kStickFinger)) input->EndTouch(kStickFinger);
  if (padDown_ && input->IsFingerDown(kPadFinger)) input->EndTouch(kPadFinger);
  stickDown_ = padDown_ = false;
  lastPadDx_ = 0;
}

}  // namespace ash
