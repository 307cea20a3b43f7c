// Speaks the ten digits with espeak-ng and dresses them as an old disc: a narrow band,
// a little saturation and surface crackle. 16-bit mono WAVs, assets/sounds/code_digit_N.wav.
//   digitspeech [--check] <output folder>
// espeak-ng runs with fixed arguments and no shell; its output and the treatment are
// deterministic, so the committed clips can be checked against a fresh run.
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tools/synth/GeneratorMain.h"

namespace {

using namespace synth;

const char* const kWords[10] = {"zero", "one", "two",   "three", "four",
                                "five", "six", "seven", "eight", "nine"};

// espeak-ng's WAV on its standard output, or nothing when it cannot run.
std::optional<std::vector<unsigned char>> Speak(const char* word) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    const char* args[] = {"espeak-ng", "-v", "en", "-s",       "120", "-p",
                          "22",        "-g", "2",  "--stdout", word,  nullptr};
    execvp(args[0], const_cast<char* const*>(args));
    _exit(127);
  }
  close(pipeFds[1]);
  std::vector<unsigned char> bytes;
  unsigned char buffer[4096];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    bytes.insert(bytes.end(), buffer, buffer + n);
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return bytes;
}

// 16-bit mono PCM at kRate from a WAV in memory (espeak-ng writes exactly that).
std::optional<Samples> Decode(const std::vector<unsigned char>& wav) {
  auto u32 = [&](size_t at) {
    return uint32_t(wav[at]) | uint32_t(wav[at + 1]) << 8 | uint32_t(wav[at + 2]) << 16 |
           uint32_t(wav[at + 3]) << 24;
  };
  auto u16 = [&](size_t at) { return uint16_t(wav[at] | wav[at + 1] << 8); };
  if (wav.size() < 12 || std::memcmp(wav.data(), "RIFF", 4) != 0 ||
      std::memcmp(wav.data() + 8, "WAVE", 4) != 0)
    return std::nullopt;
  bool formatOk = false;
  for (size_t at = 12; at + 8 <= wav.size();) {
    const uint32_t size = u32(at + 4);
    const size_t body = at + 8;
    // espeak-ng streams with placeholder sizes: the data chunk runs to the end.
    const size_t end = std::min(wav.size(), body + size_t(size));
    if (std::memcmp(wav.data() + at, "fmt ", 4) == 0 && body + 16 <= wav.size())
      formatOk =
          u16(body) == 1 && u16(body + 2) == 1 && u32(body + 4) == uint32_t(kRate) && u16(body + 14) == 16;
    if (std::memcmp(wav.data() + at, "data", 4) == 0) {
      if (!formatOk) return std::nullopt;
      Samples out;
      for (size_t i = body; i + 1 < (size == 0xffffffffu || size == 0 ? wav.size() : end); i += 2)
        out.push_back(int16_t(u16(i)) / 32768.0);
      return out;
    }
    at = body + size + (size & 1);
  }
  return std::nullopt;
}

// Trims the silence around the word, then the disc: band 280..3200 Hz, soft clipping,
// crackle, a short lead-in of surface noise. Unscaled.
Samples Dress(const Samples& voice, int digit) {
  size_t first = 0, last = voice.size();
  while (first < last && std::fabs(voice[first]) < 0.01) ++first;
  while (last > first && std::fabs(voice[last - 1]) < 0.01) --last;
  const size_t lead = size_t(0.06 * kRate), tail = size_t(0.12 * kRate);
  Samples out(lead + (last - first) + tail, 0.0);
  Noise noise{0x243f6a8885a308d3ull ^ (uint64_t(digit + 1) * 0x9e3779b97f4a7c15ull)};
  HighPass low(280), low2(280);
  LowPass high(3200), high2(3200);
  LowPass hiss(5000);
  for (size_t i = 0; i < out.size(); ++i) {
    const size_t src = first + i - lead;
    double v = i >= lead && src < last ? voice[src] : 0.0;
    v = high2(high(low2(low(v))));
    v = std::tanh(2.2 * v) / std::tanh(2.2);
    const double n = noise.Next();
    double s = v + 0.012 * hiss(n);
    if (std::fabs(n) > 0.9993) s += 0.25 * n;  // a pop of dust
    out[i] = s;
  }
  return out;
}

std::optional<std::vector<Sound>> Sounds() {
  std::vector<Sound> out;
  for (int digit = 0; digit < 10; ++digit) {
    auto wav = Speak(kWords[digit]);
    if (!wav) {
      std::fprintf(stderr, "digitspeech: espeak-ng did not run (scripts/deps installs it)\n");
      return std::nullopt;
    }
    auto voice = Decode(*wav);
    if (!voice) {
      std::fprintf(stderr, "digitspeech: espeak-ng gave no 16-bit mono %d Hz speech for \"%s\"\n", kRate,
                   kWords[digit]);
      return std::nullopt;
    }
    out.push_back({"code_digit_" + std::to_string(digit) + ".wav", Dress(*voice, digit), 0.8, 0.02});
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) { return GeneratorMain(argc, argv, {"digitspeech", "digit_speech", Sounds}); }
