#pragma once
// The command line every sound generator shares:
//   <tool> <output folder>          writes its WAV files
//   <tool> --check <output folder>  exits 1, naming each file, when one differs from what it would write
// A generator keeps only its table of sounds.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "tools/synth/Synth.h"

namespace synth {

// One file a generator writes; its last steps are scaling to peak, then the fades.
struct Sound {
  std::string file;
  Samples samples;     // stereo interleaved
  double peak;         // the loudest sample's magnitude once scaled
  double fadeOut = 0;  // seconds (see FadeEdges) faded to silence after scaling; 0: a loop
  int channels = 1;
};

// A one-shot (a sound with a fade-out) also rises from silence over its first 1.5 ms:
// a noisy attack that starts on a loud sample clicks, whatever it is.
constexpr double kOneShotFadeIn = 0.0015;

inline std::string FinishedWav(Sound sound) {
  Normalise(sound.samples, sound.peak);
  if (sound.fadeOut > 0) FadeEdges(sound.samples, kOneShotFadeIn * sound.channels, sound.fadeOut);
  return WavBytes(sound.samples, sound.channels);
}

// Whether the file holds exactly these bytes.
inline bool SameFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  std::string have((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return in.good() || in.eof() ? have == bytes : false;
}

struct Generator {
  const char* tool;    // its name in messages
  const char* target;  // the build target that rewrites the committed files
  // Every sound it writes; nothing when it cannot make them (it has said why).
  std::function<std::optional<std::vector<Sound>>()> sounds;
};

inline int GeneratorMain(int argc, char** argv, const Generator& generator) {
  const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
  if (argc != 2 && !check) {
    std::fprintf(stderr, "usage: %s [--check] <output folder>\n", generator.tool);
    return 2;
  }
  const std::filesystem::path dir = argv[argc - 1];
  const std::optional<std::vector<Sound>> sounds = generator.sounds();
  if (!sounds) return 1;
  if (!check) {
    std::error_code ec;  // a folder that cannot be made fails on the first write
    std::filesystem::create_directories(dir, ec);
  }
  int status = 0;
  for (const Sound& sound : *sounds) {
    const std::filesystem::path path = dir / sound.file;
    const std::string bytes = FinishedWav(sound);
    if (check) {
      if (!SameFile(path, bytes)) {
        std::fprintf(stderr, "%s: %s is stale; rebuild the target %s\n", generator.tool, path.c_str(),
                     generator.target);
        status = 1;
      }
      continue;
    }
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    if (!out) {
      std::fprintf(stderr, "%s: cannot write %s\n", generator.tool, path.c_str());
      return 1;
    }
  }
  return status;
}

}  // namespace synth
