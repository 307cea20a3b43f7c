#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace ash {

class Transform;
struct FieldInfo;

// Plays named clips on this object and its descendants. Clips are sampled once per
// frame on scaled time, after the frame steps, sequences and agents (FramePhase::
// Animation), so poses set by game code in a frame step are overwritten by any clip
// that animates the same property. Names that match no clip log an error and change
// nothing. While disabled or inactive nothing is sampled; playback state is kept.
class Animation : public Behaviour {
 public:
  static void Describe(ash::TypeBuilder<Animation>& t);
  static constexpr float kDefaultFade = 0.25f;  // seconds

  // Scene fields.
  std::vector<AnimationClipPtr> clips;  // asset paths or inline clips; names must differ
  std::string defaultClip;              // played on activation when playAutomatically; empty: none
  bool playAutomatically = true;

  // Plays the clip from its start at full weight and stops every other clip.
  void Play(const std::string& name);
  // Blends to the clip over fadeSeconds: its weight rises to 1 at 1/fade per second
  // while every other playing clip falls to 0 and then stops. A clip that is not
  // playing starts from its start; one already playing goes on where it is, so a
  // cross-fade requested every frame finishes in fadeSeconds all the same. 0: at once.
  void CrossFade(const std::string& name, float fadeSeconds = kDefaultFade);
  void Stop(const std::string& name);
  void Stop();
  // True from Play/CrossFade until the clip is stopped, faded out, or (wrap once) ends.
  bool IsPlaying(const std::string& name) const;
  bool IsPlaying() const;  // any clip
  // Playback rate multiplier of the clip (1: authored speed); kept across plays,
  // takes effect at once while playing. Negative plays backwards.
  void SetSpeed(const std::string& name, float speed);
  float GetSpeed(const std::string& name) const;
  // Time of the clip's last key in seconds (at speed 1); 0 for unknown names.
  float ClipLength(const std::string& name) const;
  // Playback position in seconds of clip time, and current blend weight (0..1).
  float GetTime(const std::string& name) const;
  float GetWeight(const std::string& name) const;

  // Adds a clip built in code; replaces a clip of the same name.
  void AddClip(AnimationClipPtr clip);
  const AnimationClip* GetClip(const std::string& name) const;

  // Engine: advances playing clips by dt scaled seconds and applies the blended pose.
  void Sample(float dt);

  void OnEnable() override;
  void OnDisable() override;
  Animation();
  ~Animation() override;

 private:
  struct Binding;
  struct State;
  struct Channel;
  // The clip of that name, or null after logging an error naming the call.
  const AnimationClip* ClipNamed(const std::string& name, const char* call) const;
  State* StateOf(const AnimationClip& clip);  // created on first use
  const State* ExistingState(const AnimationClip& clip) const;
  void Bind(State& s);
  size_t ChannelFor(const void* target, int kind, const FieldInfo* field);
  void StartState(State& s, float weight);

  std::vector<std::unique_ptr<State>> states_;
  std::vector<std::unique_ptr<Channel>> channels_;
};

}  // namespace ash
