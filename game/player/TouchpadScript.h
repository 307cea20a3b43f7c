#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"
#include "engine/input/Touch.h"

namespace ash {
class Camera;
class RectTransform;
}  // namespace ash
class FirstPersonController;

// The look touchpad: one claimed finger turns the "Player" object about the vertical
// axis and tilts the camera. Touches are polled every frame and pointer events are
// handled too; both paths share the last position, so whichever sees a movement
// first applies it and the other finds nothing left. A tracked finger that is
// cancelled, that is no longer reported down (gone while the pad was disabled or its
// lift went to another widget), or whose id begins again, releases the claim. A finger
// that went down while the pad sat out frames (the stalker's pull disables it for one)
// counts as beginning when the pad polls again.
class TouchpadScript : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<TouchpadScript>& t);
  ash::Ref<ash::RectTransform> touchpadBase;
  ash::Ref<ash::Camera> playerCamera;  // its local rotation carries the pitch
  ash::Ref<FirstPersonController> fpsController;
  ash::Vec2 previousTouchPosition;  // pixels
  bool isTouching = false;
  bool isFirstTouch = false;
  float sensitivity = 0;
  float yawRotation = 0;    // degrees, unbounded
  float pitchRotation = 0;  // degrees, within -90..90
  int32_t touchId = -1;     // -1: no finger tracked

  void Start() override;
  void Update() override;
  void OnPointerDown(const ash::PointerEvent& e) override;
  void OnDrag(const ash::PointerEvent& e) override;
  void OnPointerUp(const ash::PointerEvent& e) override;

  void HandleTouchpadInput();
  // Minimum edges of the touchpad belong to it, maximum edges do not.
  bool IsPointerOnTouchpad(ash::Vec2 screenPosition) const;

 private:
  void Claim(int32_t id, ash::Vec2 position);
  void Release();
  void ReleaseIfFingerGone(const std::vector<ash::Touch>& touches);
  void Look(ash::Vec2 position);

  bool trackedSeen_ = false;     // the tracked finger has been reported down since the claim
  int64_t claimedFrame_ = -1;    // frame of the claim
  int64_t polledFrame_ = -1;     // frame of the last poll
  std::vector<int> downAtPoll_;  // fingers down at the last poll
};
