// Every kind of asset a scene names goes through one path resolver: relative, in
// normal form, and inside the data folder once links are followed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/AssetPath.h"
#include "engine/core/World.h"

namespace ash {
namespace {

namespace fs = std::filesystem;

class AssetPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    top = fs::path(::testing::TempDir()) / ("asset-path-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(top);
    // data/scenes and data/assets as the game has them; "outside" holds copies of
    // every file a path trick could reach.
    root = top / "data";
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "assets" / "kinds");
    fs::create_directories(top / "outside");
    fs::create_directory_symlink(top / "outside", root / "assets" / "out");
  }
  void TearDown() override { fs::remove_all(top); }
  fs::path top, root;
};

TEST_F(AssetPathTest, OnlyRelativeNormalPathsInsideTheDataFolderResolve) {
  std::ofstream(root / "assets" / "kinds" / "x..y.png") << "x";
  std::ofstream(top / "outside" / "secret.png") << "x";
  std::ofstream(root / "assets" / "kinds" / "inner.png") << "x";
  fs::create_symlink("inner.png", root / "assets" / "kinds" / "alias.png");
  fs::create_symlink(top / "outside" / "secret.png", root / "leak.png");
  struct Case {
    const char* path;
    const char* fault;  // null: resolves
  };
  const Case cases[] = {
      {"assets/kinds/x..y.png", nullptr},
      {"assets/kinds/alias.png", nullptr},    // a link that stays inside
      {"assets/kinds/missing.png", nullptr},  // fine as a path; opening it fails later
      {"../outside/secret.png", "normal form"},
      {"assets/../../outside/secret.png", "normal form"},
      {"assets/kinds/../kinds/x..y.png", "normal form"},
      {"./assets/kinds/x..y.png", "normal form"},
      {"assets//kinds/x..y.png", "normal form"},
      {"assets/kinds/", "normal form"},
      {"/etc/passwd", "must be relative"},
      {"assets\\kinds\\x..y.png", "backslash"},
      {"", "is empty"},
      {"assets/out/secret.png", "leads outside the data folder"},  // through a link in assets/
      {"leak.png", "leads outside the data folder"},
  };
  for (const Case& c : cases) {
    Result<std::string> path = AssetPath::Resolve(root.string(), c.path);
    const std::string resolved = path ? *path : "";
    const std::string& error = path.error();
    if (!c.fault) {
      EXPECT_EQ(error, "") << c.path;
      EXPECT_EQ(resolved.rfind(fs::weakly_canonical(root).string(), 0), 0u) << c.path << " -> " << resolved;
    } else {
      EXPECT_EQ(resolved, "") << c.path;
      EXPECT_NE(error.find(c.fault), std::string::npos) << c.path << ": " << error;
    }
  }
  // scenes/ and assets/ may themselves be links, as beside the build's executable.
  const fs::path linked = top / "linked";
  fs::create_directories(linked);
  fs::create_directory_symlink(root / "assets", linked / "assets");
  Result<std::string> inside = AssetPath::Resolve(linked.string(), "assets/kinds/x..y.png");
  EXPECT_TRUE(inside && !inside->empty()) << inside.error();
  EXPECT_FALSE(AssetPath::Resolve(linked.string(), "assets/out/secret.png"));
}

// A file of each kind sits outside the data folder, where a path trick would find it;
// each kind's field refuses the trick and loads the same file from inside.
TEST_F(AssetPathTest, EveryAssetKindOfASceneGoesThroughTheResolver) {
  const fs::path src = ASHGROVE_SOURCE_DIR;
  struct Kind {
    const char* what;
    fs::path source;        // a real file of the kind
    const char* name;       // its name inside and outside
    const char* component;  // %s: the path
  };
  const Kind kinds[] = {
      {"sprite", src / "assets/ui/button.png", "b..png", R"({"type": "Image", "fields": {"sprite": "%s"}})"},
      {"sound", src / "assets/sounds/click.wav", "c..wav",
       R"({"type": "AudioSource", "fields": {"clip": "%s"}})"},
      {"clip", src / "assets/clips/CameraIdle.json", "i..json",
       R"({"type": "Animation", "fields": {"clips": ["%s"]}})"},
      {"mesh", src / "fuzz/seeds/mesh/quad.mesh.json", "q..mesh.json",
       R"({"type": "MeshRenderer", "fields": {"mesh": "%s"}})"},
      {"texture", src / "assets/ui/button.png", "t..png",
       R"({"type": "MeshRenderer", "fields": {"materials": [{"mainTexture": "%s"}]}})"},
      {"material", {}, "m..json", R"({"type": "MeshRenderer", "fields": {"materials": ["%s"]}})"},
  };
  for (const Kind& k : kinds) {
    for (const fs::path& dir : {root / "assets" / "kinds", top / "outside"}) {
      if (k.source.empty())
        std::ofstream(dir / k.name) << R"({"color": [1, 1, 1]})";
      else
        fs::copy_file(k.source, dir / k.name, fs::copy_options::overwrite_existing);
    }
  }
  WorldOptions o;
  o.dataRoot = root.string();
  World world(o);
  auto load = [&](const Kind& k, const std::string& path, std::string* error) {
    char component[512];
    std::snprintf(component, sizeof component, k.component, path.c_str());
    Result<> loaded = world.LoadSceneFromJson(
        std::string(R"({"objects": [{"name": "O", "components": [)") + component + "]}]}", "kinds.json");
    *error = loaded.error();
    return loaded.ok();
  };
  for (const Kind& k : kinds) {
    std::string error;
    EXPECT_TRUE(load(k, std::string("assets/kinds/") + k.name, &error)) << k.what << ": " << error;
    const std::pair<std::string, const char*> tricks[] = {
        {std::string("../outside/") + k.name, "normal form"},
        {std::string("assets/kinds/../../../outside/") + k.name, "normal form"},
        {(top / "outside" / k.name).string(), "must be relative"},
        {std::string("assets/out/") + k.name, "leads outside the data folder"},
    };
    for (const auto& [path, fault] : tricks) {
      EXPECT_FALSE(load(k, path, &error)) << k.what << " loaded " << path;
      EXPECT_NE(error.find(fault), std::string::npos) << k.what << " " << path << ": " << error;
      EXPECT_NE(error.find("/O"), std::string::npos) << "names the object: " << error;
    }
  }
  // Scene names too: a scene file outside the folder is not loaded by name.
  std::ofstream(top / "outside" / "Evil.json") << R"({"objects": []})";
  Result<> evil = world.LoadSceneNow("../../outside/Evil");
  EXPECT_FALSE(evil);
  EXPECT_NE(evil.error().find("normal form"), std::string::npos) << evil.error();
}

}  // namespace
}  // namespace ash
