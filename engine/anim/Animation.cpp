#include "engine/anim/Animation.h"

#include "engine/core/TypeRegistry.h"

namespace ash {

struct Animation::Binding {};
struct Animation::State {};
struct Animation::Channel {};

Animation::~Animation() = default;
void Animation::Play(const std::string&) {}
void Animation::CrossFade(const std::string&, float) {}
void Animation::Stop(const std::string&) {}
void Animation::Stop() {}
bool Animation::IsPlaying(const std::string&) const { return false; }
bool Animation::IsPlaying() const { return false; }
void Animation::SetSpeed(const std::string&, float) {}
float Animation::GetSpeed(const std::string&) const { return 1; }
float Animation::ClipLength(const std::string&) const { return 0; }
float Animation::GetTime(const std::string&) const { return 0; }
float Animation::GetWeight(const std::string&) const { return 0; }
void Animation::AddClip(AnimationClipPtr c) { clips.push_back(std::move(c)); }
const AnimationClip* Animation::GetClip(const std::string&) const { return nullptr; }
void Animation::Sample(float) {}
void Animation::OnEnable() {}
void Animation::OnDisable() {}

ASH_COMPONENT(Animation, ash::Behaviour) {
  t.Field("clips", &Animation::clips);
  t.Field("defaultClip", &Animation::defaultClip);
  t.Field("playAutomatically", &Animation::playAutomatically);
  t.Operation("Play", &Animation::Play);
  t.Operation("Stop", static_cast<void (Animation::*)()>(&Animation::Stop));
}

}  // namespace ash
