/*
 * Turns queued start, stop and set commands into a clamped stereo mix. Commit moves commands from
 * staged_ to queue_; Mix swaps them into working_, applies them in order and adds each voice to
 * the output. Voices that run out or are stopped pass through leaving_ to retired_, where
 * TakeRetired collects them. The mutex covers just queue_ and retired_ and is not held while
 * mixing.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace ash {

AudioMixer::AudioMixer(int sampleRate) : sampleRate_(sampleRate) {
  voices_.reserve(64);
  working_.reserve(64);
  leaving_.reserve(64);
}

void AudioMixer::Start(uint64_t id, AudioClipPtr clip, Params params) {
  staged_.push_back({Op::Start, id, std::move(clip), params});
}

void AudioMixer::Stop(uint64_t id) { staged_.push_back({Op::Stop, id, nullptr, {}}); }

void AudioMixer::Set(uint64_t id, Params params) { staged_.push_back({Op::Set, id, nullptr, params}); }

void AudioMixer::Commit() {
  if (staged_.empty()) return;
  std::lock_guard lock(mutex_);
  for (Command& c : staged_) queue_.push_back(std::move(c));
  staged_.clear();
}

std::vector<AudioMixer::Retired> AudioMixer::TakeRetired() {
  std::vector<Retired> out;
  std::lock_guard lock(mutex_);
  // The swap empties retired_, so each voice is handed out once.
  out.swap(retired_);
  return out;
}

// Stop and Set act on the first voice with the id and ignore an unknown one, which may already
// have run out.
void AudioMixer::Apply(Command& c) {
  auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == c.id; });
  switch (c.op) {
    case Op::Start:
      if (c.clip && c.clip->frames() > 0)
        voices_.push_back({c.id, std::move(c.clip), c.params, c.params.gainLeft, c.params.gainRight, 0.0});
      else
        leaving_.push_back({c.id, std::move(c.clip), true});  // nothing to play: it ends at once
      break;
    case Op::Stop:
      if (it != voices_.end()) {
        // The clip is moved out first, since erase invalidates the iterator.
        leaving_.push_back({it->id, std::move(it->clip), false});
        voices_.erase(it);
      }
      break;
    case Op::Set:
      if (it != voices_.end()) it->params = c.params;
      break;
  }
}

void AudioMixer::Mix(float* out, size_t frames) {
  {
    std::lock_guard lock(mutex_);
    working_.swap(queue_);
  }
  for (Command& c : working_) Apply(c);
  // Must be empty before the next swap, or old commands would return to queue_ and run again.
  working_.clear();

  std::fill(out, out + 2 * frames, 0.0f);
  const float ramp = frames > 0 ? 1.0f / float(frames) : 1.0f;
  for (size_t vi = 0; vi < voices_.size();) {
    Voice& v = voices_[vi];
    const AudioClip& clip = *v.clip;
    const float* src = clip.samples().data();
    const size_t n = clip.frames();
    const int ch = clip.channels();
    // Clip frames per output frame: a 24000 Hz clip at 48000 Hz steps by 0.5, so every second
    // output frame is interpolated.
    const double step = double(clip.sampleRate()) / double(sampleRate_);
    // Gains glide to their new values over this buffer so that volume and pan changes do not click.
    const float dl = (v.params.gainLeft - v.gainLeft) * ramp, dr = (v.params.gainRight - v.gainRight) * ramp;
    float gl = v.gainLeft, gr = v.gainRight;
    bool ended = false;
    for (size_t f = 0; f < frames; ++f) {
      if (v.position >= double(n)) {
        if (!v.params.loop) {
          ended = true;
          break;
        }
        // Keeps the overshoot so loops stay in time: with n = 100, position 100.5 becomes 0.5.
        v.position = std::fmod(v.position, double(n));
      }
      size_t i0 = size_t(v.position);
      // The last frame blends into the first when looping, otherwise it holds its own value.
      size_t i1 = i0 + 1 < n ? i0 + 1 : (v.params.loop ? 0 : i0);
      float t = float(v.position - double(i0));
      gl += dl;
      gr += dr;
      float l = src[i0 * ch] + (src[i1 * ch] - src[i0 * ch]) * t;
      float r = ch == 2 ? src[i0 * 2 + 1] + (src[i1 * 2 + 1] - src[i0 * 2 + 1]) * t : l;
      out[2 * f] += l * gl;
      out[2 * f + 1] += r * gr;
      v.position += step;
    }
    v.gainLeft = v.params.gainLeft;
    v.gainRight = v.params.gainRight;
    // Also catches a clip that reached its end on the buffer's last frame, so it retires now and
    // not one Mix later.
    if (ended || (!v.params.loop && v.position >= double(n))) {
      leaving_.push_back({v.id, std::move(v.clip), true});
      voices_.erase(voices_.begin() + std::ptrdiff_t(vi));
      // The next voice has moved into slot vi, so the index stays.
      continue;
    }
    ++vi;
  }
  for (size_t i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  active_.store(voices_.size(), std::memory_order_relaxed);

  if (!leaving_.empty()) {
    std::lock_guard lock(mutex_);
    for (auto& r : leaving_) retired_.push_back(std::move(r));
    leaving_.clear();
  }
}

}  // namespace ash
