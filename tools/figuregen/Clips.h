#pragma once
// The women's clips on their rigs: walking, idling, the mother's blow, the old
// woman's lunge and the stalker's sway. Written as the engine's clip JSON.
#include <string>
#include <vector>

namespace figuregen {

struct ClipFile {
  std::string file;  // under assets/clips/
  std::string text;
};

std::vector<ClipFile> MakeClips();

}  // namespace figuregen
