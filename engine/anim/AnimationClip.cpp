#include "engine/anim/AnimationClip.h"

namespace ash {

float AnimationClip::length() const {
  float len = 0;
  for (auto& t : tracks)
    if (!t.keys.empty()) len = std::max(len, t.keys.back().time);
  return len;
}

std::array<float, 4> AnimationClip::Track::Sample(float) const { return {}; }

AnimationClip::Track& AnimationClip::AddPositionTrack(std::string path, std::vector<std::pair<float, Vec3>>) {
  tracks.push_back({std::move(path), Property::Position, {}, {}, {}});
  return tracks.back();
}
AnimationClip::Track& AnimationClip::AddEulerTrack(std::string path, std::vector<std::pair<float, Vec3>>) {
  tracks.push_back({std::move(path), Property::EulerRotation, {}, {}, {}});
  return tracks.back();
}
AnimationClip::Track& AnimationClip::AddRotationTrack(std::string path, std::vector<std::pair<float, Quat>>) {
  tracks.push_back({std::move(path), Property::QuatRotation, {}, {}, {}});
  return tracks.back();
}
AnimationClip::Track& AnimationClip::AddScaleTrack(std::string path, std::vector<std::pair<float, Vec3>>) {
  tracks.push_back({std::move(path), Property::Scale, {}, {}, {}});
  return tracks.back();
}
AnimationClip::Track& AnimationClip::AddFloatTrack(std::string path, const std::string&,
                                                   std::vector<std::pair<float, float>>) {
  tracks.push_back({std::move(path), Property::Float, {}, {}, {}});
  return tracks.back();
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json&, const std::string&, std::string* error) {
  if (error) *error = "not implemented yet";
  return nullptr;
}
std::shared_ptr<AnimationClip> AnimationClip::Load(World&, const std::string&, std::string* error) {
  if (error) *error = "not implemented yet";
  return nullptr;
}

std::string FieldTraits<std::shared_ptr<AnimationClip>>::FromJson(const nlohmann::json&,
                                                                  std::shared_ptr<AnimationClip>& v, LoadContext&) {
  v = nullptr;
  return {};
}
nlohmann::json FieldTraits<std::shared_ptr<AnimationClip>>::ToJson(const std::shared_ptr<AnimationClip>& v) {
  return v ? nlohmann::json(v->name) : nlohmann::json(nullptr);
}

}  // namespace ash
