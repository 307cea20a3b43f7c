#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/core/Vec2.h"

namespace ash {

class GameObject;
class Graphic;
struct Touch;

// Routes the frame's touches (FramePhase::Input, after TouchInput) to widgets as
// pointer events: Began is a pointer down, Moved a drag, Ended an up (then a click
// when the up lands on the same receiver), Canceled an up without click.
//
// A pointer down hits the topmost shown raycast-target graphic under it (canvases by
// sorting order, then draw order: later siblings and children on top). The receiver is
// the nearest object from the hit up to its canvas that has an active, enabled
// behaviour other than the widget's own graphics, canvas and group (none: the press is
// taken by nothing, not passed below); its behaviours get OnPointerDown, and
// later that pointer's OnDrag and OnPointerUp even outside its rectangle. A receiver
// held by one pointer is not taken by another: a second pointer pressing on it gets
// nothing until the first lets go.
class EventSystem : public System {
 public:
  explicit EventSystem(World& world) : world_(world) {}

  // The topmost shown raycast-target graphic under the point; null when none.
  Graphic* Raycast(Vec2 screenPoint) const;
  // The object that would receive a press at the point; null when none.
  GameObject* ReceiverAt(Vec2 screenPoint) const;
  // The receiver the pointer pressed on, while it is down; null otherwise.
  GameObject* PressedObject(int pointerId) const;
  // The pointer that holds the receiver pressed; -1 when none does.
  int HolderOf(const GameObject& receiver) const;

  // Where a widget sits on screen, for TouchInput's key finger; false when the object
  // is not a shown widget on a canvas.
  static bool LocateWidget(const GameObject& widget, Vec2* centre, Vec2* halfExtent);

  // Applies one touch; the Input phase does this for each touch of the frame.
  void ProcessTouch(const Touch& touch);

  void Step(FramePhase phase, World& world) override;
  void OnSceneUnloading(World& world) override;

 private:
  struct Press {
    int pointerId;
    Ref<GameObject> receiver;  // empty when the press hit nothing
    Vec2 pressPosition;
    Vec2 lastPosition;
  };
  Press* FindPress(int pointerId);
  bool HeldByOther(const GameObject* receiver, int pointerId) const;

  World& world_;
  std::vector<Press> presses_;
};

}  // namespace ash
