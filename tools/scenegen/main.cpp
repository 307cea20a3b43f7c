// Writes the scene files from their parts.
//   scenegen <scenes folder>           writes <scene>.json for every scene
//   scenegen --check <scenes folder>   exits 1 when a committed file differs
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "FloorPlan.h"
#include "ScenePart.h"

namespace {

std::string Generate(const std::string& scene) {
  scenegen::SceneContext ctx;
  ctx.plan = &scenegen::HousePlan();
  for (const auto& part : scenegen::PartsOf(scene)) part.build(ctx);
  return ctx.graph.ToText();
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  const bool check = argc == 3 && std::string(argv[1]) == "--check";
  if (argc != 2 && !check) {
    std::fprintf(stderr, "usage: scenegen [--check] <scenes folder>\n");
    return 2;
  }
  const std::filesystem::path dir = argv[argc - 1];
  int status = 0;
  for (const std::string& scene : scenegen::SceneNames()) {
    const std::filesystem::path file = dir / (scene + ".json");
    const std::string text = Generate(scene);
    if (check) {
      if (ReadFile(file) != text) {
        std::fprintf(stderr,
                     "%s is not what tools/scenegen writes; rebuild the target 'scenes' and commit it\n",
                     file.c_str());
        status = 1;
      }
      continue;
    }
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out) {
      std::fprintf(stderr, "scenegen: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return status;
}
