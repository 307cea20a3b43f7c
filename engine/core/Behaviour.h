#pragma once
#include <coroutine>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"

namespace ash {

class Collider;
struct Collision;
struct PointerEvent;

// A component with an enabled flag and the hooks the engine calls.
// A disabled behaviour gets no frame step and no callbacks; its sequences and scheduled
// calls keep running (they end only with the object).
class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const override;

  // Creation: once, before the first frame step, the first time the object is active and
  // the behaviour enabled.
  virtual void Start() {}
  // Frame step.
  virtual void Update() {}

  virtual void OnTriggerEnter(Collider& other) { (void)other; }
  virtual void OnTriggerStay(Collider& other) { (void)other; }
  virtual void OnTriggerExit(Collider& other) { (void)other; }
  virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
  virtual void OnCollisionStay(const Collision& collision) { (void)collision; }

  virtual void OnPointerDown(const PointerEvent& e) { (void)e; }
  virtual void OnDrag(const PointerEvent& e) { (void)e; }
  virtual void OnPointerUp(const PointerEvent& e) { (void)e; }

  // Timed sequences. Start runs the first step at once; the name is what StopSequence
  // matches. A sequence ends when it returns, when it raises, when it is stopped, or
  // with its object (destroyed or deactivated).
  void StartSequence(const std::string& name, Sequence sequence);
  // Starts a registered sequence operation by name; logs an error for unknown names.
  void StartSequence(const std::string& name);
  // Ends every running sequence of this name on this object (any of its components).
  // From inside one of them, the current step finishes first. A name that is neither
  // running nor a registered sequence of the object logs a warning.
  void StopSequence(const std::string& name);
  void StopAllSequences();

  // Scheduled calls of registered operations, on scaled time. Each call adds a
  // pending call; nothing cancels them but the end of the object.
  void Invoke(const std::string& operation, float delaySeconds);
  void InvokeRepeating(const std::string& operation, float delaySeconds, float periodSeconds);

  // Convenience for game code.
  float DeltaTime() const;

 private:
  friend class World;
  friend struct SceneBuilder;
  bool enabled_ = true;
  bool started_ = false;
  bool startQueued_ = false;
};

}  // namespace ash
