/*
 * Turns an Ogg Vorbis file held in memory into interleaved float samples. Decode wraps the bytes
 * in a Memory cursor that libvorbisfile drives through the Read, Seek and Tell callbacks, checks
 * the layout, then appends one decoded block after another. Layout returns an empty string when it
 * has no objection. The caller's result is cleared first and filled by a single move at the end,
 * so a failed call leaves it empty.
 */
#include "engine/audio/OggDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace ash {

namespace {

// A read cursor over bytes it does not own. Read and Seek both keep pos within 0..size, so size -
// pos cannot wrap round.
struct Memory {
  const unsigned char* data;
  size_t size;
  size_t pos = 0;
};

size_t Read(void* ptr, size_t size, size_t count, void* source) {
  auto* m = static_cast<Memory*>(source);
  if (size == 0) return 0;
  // Whole items only, as with fread: 10 bytes left at size 4 give at most 2 items, and pos moves
  // by 8.
  size_t n = std::min(count, (m->size - m->pos) / size);
  if (n == 0) return 0;  // an empty file has no data pointer to copy from
  std::memcpy(ptr, m->data + m->pos, n * size);
  m->pos += n * size;
  return n;
}

int Seek(void* source, ogg_int64_t offset, int whence) {
  auto* m = static_cast<Memory*>(source);
  ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(m->pos) : ogg_int64_t(m->size);
  // Tested before adding, so a huge offset cannot overflow. With size 100 and pos 40, SEEK_CUR
  // takes -40 to 60; landing exactly on the end is allowed, since the library seeks there to find
  // the length.
  if (offset < -base || offset > ogg_int64_t(m->size) - base) return -1;
  m->pos = size_t(base + offset);
  return 0;
}

long Tell(void* source) { return long(static_cast<Memory*>(source)->pos); }

std::string OpenError(int code) {
  switch (code) {
    case OV_ENOTVORBIS:
      return "not a readable Ogg Vorbis stream";
    case OV_EBADHEADER:
      return "not a readable Ogg Vorbis stream (bad Vorbis header)";
    case OV_EVERSION:
      return "not a readable Ogg Vorbis stream (unsupported Vorbis version)";
    default:
      return "not a readable Ogg Vorbis stream (error " + std::to_string(code) + ")";
  }
}

std::string Layout(const vorbis_info* vi) {
  if (!vi) return "no stream information";
  if (vi->channels != 1 && vi->channels != 2)
    return "only mono and stereo are supported, not " + std::to_string(vi->channels) + " channels";
  if (vi->rate < OggDecoder::kMinRate || vi->rate > OggDecoder::kMaxRate)
    return "unsupported sample rate " + std::to_string(vi->rate);
  return {};
}

std::string TooLong(double maxSeconds) {
  char text[48];
  std::snprintf(text, sizeof text, "longer than %g s", maxSeconds);
  return text;
}

}  // namespace

std::string OggDecoder::Decode(const unsigned char* data, size_t size, double maxSeconds, Pcm& result) {
  result = {};
  Pcm out;  // handed over only when whole
  Memory memory{data, size};
  OggVorbis_File vf;
  // The null entry is the close callback: the bytes stay the caller's.
  const ov_callbacks callbacks{Read, Seek, nullptr, Tell};
  if (int rc = ov_open_callbacks(&memory, &vf, nullptr, 0, callbacks); rc != 0) return OpenError(rc);
  // Declared only after a successful open, so each later return clears vf.
  struct Closer {
    OggVorbis_File* f;
    ~Closer() { ov_clear(f); }
  } closer{&vf};

  const vorbis_info* vi = ov_info(&vf, -1);
  if (std::string err = Layout(vi); !err.empty()) return err;
  const int channels = vi->channels;
  const int rate = int(vi->rate);
  // Counted in frames, not floats: 2 s at 44100 Hz is 88200 for mono and stereo alike.
  const size_t maxFrames = size_t(maxSeconds * rate);
  // The header's length is a claim, not a fact: it only decides an early refusal and
  // how much to reserve; the cap is enforced on what is really decoded.
  if (ogg_int64_t total = ov_pcm_total(&vf, -1); total > 0) {
    if (uint64_t(total) > maxFrames) return TooLong(maxSeconds);
    out.samples.reserve(size_t(total) * size_t(channels));
  }

  size_t frames = 0;
  int link = -1;
  for (;;) {
    float** pcm = nullptr;
    int current = 0;
    // 4096 is the most frames per call; a block is often shorter. The samples pcm points to belong
    // to vf and last only until the next read.
    long n = ov_read_float(&vf, &pcm, 4096, &current);
    if (n == 0) break;
    if (n == OV_HOLE) continue;  // a gap in the data; what follows still plays
    if (n < 0) return "corrupt Ogg Vorbis stream after " + std::to_string(frames) + " samples";
    // link starts at -1, so the first block goes through the check too.
    if (current != link) {
      // A chained file may change its layout between links; the clip cannot.
      const vorbis_info* li = ov_info(&vf, current);
      if (std::string err = Layout(li); !err.empty()) return err;
      if (li->channels != channels || li->rate != rate) return "chained streams differ in channels or rate";
      link = current;
    }
    // Checked before appending: with a cap of 88200 and 86016 frames held, a block of 4096 is
    // refused.
    if (frames + size_t(n) > maxFrames) return TooLong(maxSeconds);
    for (long i = 0; i < n; ++i)
      for (int c = 0; c < channels; ++c) {
        float s = pcm[c][i];
        // The finite test has to come first, because clamp lets a NaN through.
        out.samples.push_back(std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f);
      }
    frames += size_t(n);
  }
  if (frames == 0) return "an Ogg Vorbis stream without sound";
  out.sampleRate = rate;
  out.channels = channels;
  result = std::move(out);
  return {};
}

}  // namespace ash
