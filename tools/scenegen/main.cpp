// Writes the scene files from their parts, and the asset files the parts generate
// (furniture meshes) into the data folder beside the scenes folder.
//   scenegen <scenes folder>           writes <scene>.json for every scene
//   scenegen --check <scenes folder>   exits 1 when a committed file differs
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "FloorPlan.h"
#include "ScenePart.h"

namespace {

std::string Generate(const std::string& scene, std::map<std::string, std::string>& files) {
  scenegen::SceneContext ctx;
  ctx.plan = &scenegen::HousePlan();
  for (const auto& part : scenegen::PartsOf(scene)) part.build(ctx);
  files.merge(ctx.files);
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
  const std::filesystem::path data = std::filesystem::absolute(dir).parent_path();
  std::map<std::filesystem::path, std::string> outputs;
  std::map<std::string, std::string> files;
  for (const std::string& scene : scenegen::SceneNames())
    outputs[dir / (scene + ".json")] = Generate(scene, files);
  for (auto& [path, text] : files) outputs[data / path] = text;
  int status = 0;
  // A generated folder holds only what the generator writes: a file left from a removed
  // piece fails the check, and a rewrite removes it.
  std::set<std::filesystem::path> folders;
  for (auto& [path, text] : files) folders.insert((data / path).parent_path());
  for (const auto& folder : folders) {
    if (!std::filesystem::is_directory(folder)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (outputs.count(entry.path())) continue;
      if (check) {
        std::fprintf(stderr, "%s is not written by tools/scenegen any more; rebuild the target 'scenes'\n",
                     entry.path().c_str());
        status = 1;
      } else {
        std::filesystem::remove(entry.path());
      }
    }
  }
  for (auto& [file, text] : outputs) {
    if (check) {
      if (ReadFile(file) != text) {
        std::fprintf(stderr,
                     "%s is not what tools/scenegen writes; rebuild the target 'scenes' and commit it\n",
                     file.c_str());
        status = 1;
      }
      continue;
    }
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out) {
      std::fprintf(stderr, "scenegen: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return status;
}
