#pragma once
// Measures of recorded interleaved stereo sound, as a sound engineer would take them.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

namespace ash::test {

// One channel (0 left, 1 right, 2 both averaged) of interleaved stereo, frames [from, to).
inline std::vector<float> Channel(const std::vector<float>& stereo, int channel, size_t from = 0,
                                  size_t to = SIZE_MAX) {
  to = std::min(to, stereo.size() / 2);
  std::vector<float> out;
  for (size_t f = from; f < to; ++f)
    out.push_back(channel == 2 ? 0.5f * (stereo[2 * f] + stereo[2 * f + 1])
                               : stereo[2 * f + size_t(channel)]);
  return out;
}

inline double Rms(const std::vector<float>& x) {
  double s = 0;
  for (float v : x) s += double(v) * v;
  return x.empty() ? 0 : std::sqrt(s / double(x.size()));
}

inline double Db(double level) { return 20 * std::log10(std::max(level, 1e-12)); }

inline float Peak(const std::vector<float>& x) {
  float p = 0;
  for (float v : x) p = std::max(p, std::fabs(v));
  return p;
}

// Quietest RMS level in dBFS over windows of the given length (both channels).
inline double QuietestWindowDb(const std::vector<float>& stereo, size_t windowFrames) {
  double quietest = 1e9;
  for (size_t f = 0; f + windowFrames <= stereo.size() / 2; f += windowFrames)
    quietest = std::min(quietest, Db(Rms(Channel(stereo, 2, f, f + windowFrames))));
  return quietest;
}

// Power-weighted mean frequency in Hz, averaged over 4096-sample blocks.
inline double SpectralCentroid(const std::vector<float>& x, double rate) {
  constexpr size_t n = 4096;
  double weighted = 0, total = 0;
  std::vector<std::complex<double>> a(n);
  for (size_t start = 0; start + n <= x.size(); start += n) {
    for (size_t i = 0; i < n; ++i) {
      const double hann = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n - 1));
      a[i] = x[start + i] * hann;
    }
    // In-place radix-2 FFT.
    for (size_t i = 1, j = 0; i < n; ++i) {
      size_t bit = n >> 1;
      for (; j & bit; bit >>= 1) j ^= bit;
      j ^= bit;
      if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
      const std::complex<double> w = std::polar(1.0, -2 * M_PI / double(len));
      for (size_t i = 0; i < n; i += len) {
        std::complex<double> wk = 1;
        for (size_t k = 0; k < len / 2; ++k, wk *= w) {
          const auto u = a[i + k], v = a[i + k + len / 2] * wk;
          a[i + k] = u + v;
          a[i + k + len / 2] = u - v;
        }
      }
    }
    for (size_t k = 1; k < n / 2; ++k) {
      const double p = std::norm(a[k]);
      weighted += p * double(k) * rate / double(n);
      total += p;
    }
  }
  return total > 0 ? weighted / total : 0;
}

// Seconds from `from` until the level (RMS over 10 ms windows) stays below `belowDb`.
inline double DecaySeconds(const std::vector<float>& stereo, size_t from, double belowDb, double rate) {
  const size_t w = size_t(rate / 100);
  double last = 0;
  for (size_t f = from; f + w <= stereo.size() / 2; f += w)
    if (Db(Rms(Channel(stereo, 2, f, f + w))) >= belowDb) last = double(f + w - from) / rate;
  return last;
}

}  // namespace ash::test
