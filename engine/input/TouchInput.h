#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/input/Touch.h"

namespace ash {

class GameObject;
struct LoadContext;

// Direction keys that drive the virtual key finger.
enum class Key { W, A, S, D, Up, Left, Down, Right };

// The touches of the frame (FramePhase::Input, before the widget event system).
//
// Fingers are injected (window, runner, tests) as begin/move/end events; they are
// queued and applied at the next Input phase. A finger shows at most one change of
// phase per frame, so a touch that begins and ends between two frames still shows
// Began in one frame and Ended in the next; consecutive moves within a frame merge
// into one Moved (Stationary if they end where the frame began). A finger that is
// down and has no event is Stationary; an ended or cancelled finger is gone the
// frame after. Touches are listed in the order their fingers went down.
//
// Keys: while a direction key is held, a virtual finger (kKeyFingerId) is down on the
// widget the scene names (scene section "input": {"keyFinger": "/Canvas/Joystick",
// "keyFingerReach": pixels}); it begins at the widget's centre and is held at the
// centre plus the key direction times the reach (default: the widget's larger half
// extent on screen), so a desktop player can move with keys and look with the mouse.
class TouchInput : public System {
 public:
  static constexpr int kKeyFingerId = 99;

  explicit TouchInput(World& world) : world_(world) {}

  // ---- The frame's touches ---------------------------------------------------------
  int touchCount() const { return static_cast<int>(touches_.size()); }
  // Raises std::out_of_range for an index outside 0..touchCount()-1.
  const Touch& GetTouch(int index) const;
  const std::vector<Touch>& touches() const { return touches_; }

  // ---- Injection (applied at the next Input phase) ---------------------------------
  // Each returns false, and queues nothing, when the finger is not in a state for it
  // (begin on a finger already down, move or end on a finger that is up), counting
  // what is already queued. Finger ids are 0 or more; kKeyFingerId is reserved.
  bool BeginTouch(int fingerId, Vec2 position);
  bool MoveTouch(int fingerId, Vec2 position);
  bool EndTouch(int fingerId, Vec2 position);
  bool EndTouch(int fingerId);  // at its last position
  bool CancelTouch(int fingerId);
  // Cancels every real finger (window focus lost).
  void CancelAll();
  // Whether the finger is down once the queued events are applied.
  bool IsFingerDown(int fingerId) const;
  // Fingers that go down at the next Input phase (queued begins, scripted drags not
  // begun yet), with where they land; deltaPosition and phase are unset.
  std::vector<Touch> QueuedDowns() const;
  // A finger drawn in a straight line: down at from in the next frame, moved every
  // frame by unscaled time, at to after the seconds, lifted the frame after. The
  // finger takes no other injection meanwhile. False when the finger is busy.
  bool Drag(int fingerId, Vec2 from, Vec2 to, float seconds);

  // ---- Keys and the virtual key finger ---------------------------------------------
  void SetKeyState(Key key, bool down);
  bool IsKeyDown(Key key) const;
  // The widget the key finger presses on; null turns it off. Reach in pixels, 0: default.
  void SetKeyFingerWidget(GameObject* widget, float reach = 0);
  GameObject* keyFingerWidget() const { return keyWidget_.Get(); }

  // ---- The back key (Escape, a phone's back button) --------------------------------
  // Queued like touches: backPressed() is true for the one frame after the next Input
  // phase; several presses between two frames count once.
  void PressBack() { backQueued_ = true; }
  bool backPressed() const { return backPressed_; }
  // The app lost the screen (focus lost, another app in front): queued the same way,
  // it asks the game to pause and, unlike back, never to resume.
  void RequestPause() { pauseQueued_ = true; }
  bool pauseRequested() const { return pauseRequested_; }

  // How the key finger finds a widget's centre and half extent on screen; installed
  // by RegisterEngine (input does not depend on the widget module). Returns false when the object
  // is not a widget on a canvas.
  using WidgetLocator = bool (*)(const GameObject& widget, Vec2* centre, Vec2* halfExtent);
  static void SetWidgetLocator(WidgetLocator locator);

  void Step(FramePhase phase, World& world) override;
  void OnSceneLoaded(World& world) override;
  // Reads the scene section "input"; the key finger takes effect with the scene.
  static Result<> ReadSceneSection(World& world, const nlohmann::json& section, LoadContext& ctx);
  // Used by the scene section reader; takes effect when the scene has loaded.
  void SetPendingKeyFinger(GameObject* widget, float reach);

 private:
  enum class EventKind { Begin, Move, End, Cancel };
  struct Event {
    int fingerId;
    EventKind kind;
    Vec2 position;
    bool hasPosition;
  };
  struct Finger {
    int id;
    Vec2 position;
    TouchPhase phase;
  };
  struct ScriptedDrag {
    int fingerId;
    Vec2 from, to;
    float seconds;
    double start = 0;
    bool begun = false;
  };
  bool QueuedDown(int fingerId) const;
  bool Dragged(int fingerId) const;
  void StepDrags();
  void ApplyEvents();
  void StepKeyFinger();
  Finger* FindFinger(int id);

  World& world_;
  std::vector<Event> queue_;
  std::vector<Finger> fingers_;  // down, or ending this frame; in press order
  std::vector<Touch> touches_;
  std::vector<ScriptedDrag> drags_;
  bool keys_[8] = {};
  Ref<GameObject> keyWidget_;
  float keyReach_ = 0;
  Ref<GameObject> pendingKeyWidget_;
  float pendingKeyReach_ = 0;
  bool backQueued_ = false, backPressed_ = false;
  bool pauseQueued_ = false, pauseRequested_ = false;
};

}  // namespace ash
