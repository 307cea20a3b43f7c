#include "game/player/TouchpadScript.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/MissingReferenceError.h"
#include "engine/core/PointerEvent.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/input/TouchInput.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/player/FirstPersonController.h"

using namespace ash;

void TouchpadScript::Describe(ash::TypeBuilder<TouchpadScript>& t) {
  using C = TouchpadScript;
  t.Field("touchpadBase", &C::touchpadBase);
  t.Field("playerCamera", &C::playerCamera);
  t.Field("fpsController", &C::fpsController);
  t.Field("previousTouchPosition", &C::previousTouchPosition);
  t.Field("isTouching", &C::isTouching);
  t.Field("isFirstTouch", &C::isFirstTouch);
  t.Field("sensitivity", &C::sensitivity);
  t.Field("yawRotation", &C::yawRotation);
  t.Field("pitchRotation", &C::pitchRotation);
  t.Field("touchId", &C::touchId);
}

void TouchpadScript::Start() {
  if (!fpsController) {
    Log::Error("FirstPersonController referans\xEF\xBF\xBD eksik.");
    return;
  }
  sensitivity = fpsController->sensitivity;
}

void TouchpadScript::Update() { HandleTouchpadInput(); }

bool TouchpadScript::IsPointerOnTouchpad(Vec2 screenPosition) const {
  Vec2 local;
  // A screen overlay: no camera. A failed conversion leaves the origin, tested as is.
  touchpadBase->ScreenPointToLocal(screenPosition, &local, nullptr);
  return touchpadBase->rect().Contains(local);
}

void TouchpadScript::Claim(int32_t id, Vec2 position) {
  isTouching = true;
  previousTouchPosition = position;
  touchId = id;
  isFirstTouch = true;
  trackedSeen_ = false;
  claimedFrame_ = int64_t(world().time().frameCount);
}

void TouchpadScript::Release() {
  isTouching = false;
  isFirstTouch = false;
  touchId = -1;
}

void TouchpadScript::Look(Vec2 p) {
  if (fpsController) sensitivity = fpsController->sensitivity;
  const float dt = DeltaTime();
  yawRotation += (p.x - previousTouchPosition.x) * sensitivity * dt;
  pitchRotation -= (p.y - previousTouchPosition.y) * sensitivity * dt;
  pitchRotation = std::clamp(pitchRotation, -90.0f, 90.0f);
  playerCamera->transform().SetLocalRotation(Quat::FromEuler(pitchRotation, 0, 0));
  GameObject* player = world().Find("Player");
  if (!player) throw MissingReferenceError("scene object \"Player\"");
  player->transform().SetLocalRotation(Quat::FromEuler(0, yawRotation, 0));
  previousTouchPosition = p;
}

// Without this a claim could outlive its finger for good: a cancel (every finger on a
// focus loss) or a lift reaches only the widget that took the press, which need not
// be the pad, and a lift in a frame in which the pad was disabled is never seen.
void TouchpadScript::ReleaseIfFingerGone(const std::vector<Touch>& touches) {
  if (touchId < 0) return;
  for (const Touch& touch : touches) {
    if (touch.fingerId != touchId) continue;
    // Began again: lifted in a frame the pad sat out and pressed anew (a mouse is always
    // finger 0); the press is claimed afresh below, from where it is now.
    const bool pressedAnew =
        touch.phase == TouchPhase::Began && int64_t(world().time().frameCount) > claimedFrame_;
    if (touch.phase == TouchPhase::Canceled || pressedAnew) {
      Release();
    } else {
      trackedSeen_ = true;
    }
    return;
  }
  // A claim made by a pointer event counts once its finger has been reported.
  if (trackedSeen_) Release();
}

void TouchpadScript::HandleTouchpadInput() {
  auto* input = world().GetSystem<TouchInput>();
  if (!input) return;
  ReleaseIfFingerGone(input->touches());
  // Copied: a look step must not see the list change under it.
  const std::vector<Touch> touches = input->touches();
  const int64_t frame = int64_t(world().time().frameCount);
  const bool satOut = polledFrame_ >= 0 && frame > polledFrame_ + 1;
  std::vector<int> downBefore = std::move(downAtPoll_);
  downAtPoll_.clear();
  for (const Touch& touch : touches)
    if (touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled)
      downAtPoll_.push_back(touch.fingerId);
  polledFrame_ = frame;
  if (touches.empty()) return;
  for (const Touch& touch : touches) {
    // Its Began fell in a frame the pad sat out; where it is now stands for where it began.
    const bool beganUnseen =
        satOut && (touch.phase == TouchPhase::Moved || touch.phase == TouchPhase::Stationary) &&
        std::find(downBefore.begin(), downBefore.end(), touch.fingerId) == downBefore.end();
    if ((touch.phase == TouchPhase::Began || beganUnseen) && IsPointerOnTouchpad(touch.position)) {
      if (!isFirstTouch) Claim(touch.fingerId, touch.position);
    } else if (touch.fingerId != touchId) {
      continue;
    }
    if (touch.phase == TouchPhase::Moved && isTouching && touch.fingerId == touchId) Look(touch.position);
    if (touch.phase == TouchPhase::Ended && touch.fingerId == touchId) Release();
  }
}

void TouchpadScript::OnPointerDown(const PointerEvent& e) {
  if (!isTouching && IsPointerOnTouchpad(e.position)) Claim(e.pointerId, e.position);
}

void TouchpadScript::OnDrag(const PointerEvent& e) {
  if (isTouching && e.pointerId == touchId) Look(e.position);
}

void TouchpadScript::OnPointerUp(const PointerEvent& e) {
  if (e.pointerId == touchId) Release();
}
