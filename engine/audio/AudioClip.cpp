#include "engine/audio/AudioClip.h"

namespace ash {

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::vector<float> samples, int sampleRate, int channels,
                                                  std::string name) {
  auto c = std::make_shared<AudioClip>();
  c->channels_ = channels;
  c->sampleRate_ = sampleRate;
  c->frames_ = samples.size() / size_t(channels);
  c->samples_ = std::move(samples);
  c->name_ = std::move(name);
  return c;
}
std::shared_ptr<AudioClip> AudioClip::FromWav(const std::vector<unsigned char>&, std::string, std::string* e) {
  if (e) *e = "not implemented yet";
  return nullptr;
}
std::shared_ptr<AudioClip> AudioClip::FromOgg(const std::vector<unsigned char>&, std::string, std::string* e) {
  if (e) *e = "not implemented yet";
  return nullptr;
}
std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string&, std::string* e) {
  if (e) *e = "not implemented yet";
  return nullptr;
}
std::shared_ptr<AudioClip> AudioClip::Load(World&, const std::string&, std::string* e) {
  if (e) *e = "not implemented yet";
  return nullptr;
}

std::string FieldTraits<std::shared_ptr<AudioClip>>::FromJson(const nlohmann::json&, std::shared_ptr<AudioClip>& v,
                                                              LoadContext&) {
  v = nullptr;
  return {};
}
nlohmann::json FieldTraits<std::shared_ptr<AudioClip>>::ToJson(const std::shared_ptr<AudioClip>& v) {
  return v ? nlohmann::json(v->path()) : nlohmann::json(nullptr);
}

}  // namespace ash
