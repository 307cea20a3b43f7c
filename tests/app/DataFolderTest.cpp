// Where the executable finds scenes/ and assets/: --data, beside itself, or in the
// ../share/ashgrove of an installed copy; never the source tree it was built from.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/DataFolder.h"
#include "tests/support/AshgroveRun.h"

namespace ash {
namespace {

namespace fs = std::filesystem;

class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Beside the build's executable, so that a hard link to it can be made.
    root = fs::path(ASHGROVE_EXE).parent_path().parent_path() /
           ("data-folder-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }
  // A data folder whose only scene is name.
  fs::path MakeData(const fs::path& dir, const std::string& scene) {
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "assets");
    std::ofstream(dir / "scenes" / (scene + ".json")) << R"({"objects":[{"name":"Here"}]})";
    return dir;
  }
  fs::path root;
};

TEST_F(DataFolderTest, TheGivenFolderThenTheExecutablesFolderThenShare) {
  const fs::path given = MakeData(root / "given", "A");
  const fs::path beside = MakeData(root / "beside", "A");
  const fs::path prefix = root / "usr";
  MakeData(prefix / "share" / "ashgrove", "A");
  fs::create_directories(prefix / "bin");
  fs::create_directories(root / "empty");
  struct Case {
    std::string given, exe, expected;  // expected empty: an error
  };
  const Case cases[] = {
      {given.string(), (beside / "ashgrove").string(), given.string()},
      {"", (beside / "ashgrove").string(), beside.string()},
      {"", (prefix / "bin" / "ashgrove").string(), (prefix / "share" / "ashgrove").string()},
      {"", (root / "empty" / "ashgrove").string(), ""},
      {(root / "empty").string(), (beside / "ashgrove").string(), ""},  // no fallback from a bad --data
      {"", "", ""},
  };
  for (const Case& c : cases) {
    Result<std::string> folder = FindDataFolder(c.given, c.exe);
    const std::string found = folder ? *folder : "";
    const std::string& error = folder.error();
    EXPECT_EQ(found, c.expected) << c.given << " | " << c.exe;
    EXPECT_EQ(error.empty(), !c.expected.empty()) << error;
  }
}

// An installed copy runs from its own share/ashgrove, wherever the sources are.
TEST_F(DataFolderTest, AnInstalledCopyRunsItsOwnScenes) {
  const fs::path prefix = root / "usr";
  fs::create_directories(prefix / "bin");
  const fs::path exe = prefix / "bin" / "ashgrove";
  std::error_code ec;
  fs::create_hard_link(ASHGROVE_EXE, exe, ec);
  if (ec) fs::copy_file(ASHGROVE_EXE, exe);
  MakeData(prefix / "share" / "ashgrove", "OnlyInstalled");
  const std::vector<std::string> args = {"--headless", "--scene", "OnlyInstalled", "--frames",
                                         "1",          "--probe", "/Here.active"};
  auto run = [&](std::vector<std::string> extra) {
    std::vector<std::string> all = args;
    all.insert(all.end(), extra.begin(), extra.end());
    std::string cmd = test::ExeCommand(exe.string());
    for (const std::string& a : all) cmd += " " + test::ShellQuote(a);
    cmd +=
        " >" + test::ShellQuote((root / "out").string()) + " 2>" + test::ShellQuote((root / "err").string());
    int raw = std::system(cmd.c_str());
    return std::make_pair(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, test::ReadFile(root / "err"));
  };
  auto [status, err] = run({});
  EXPECT_EQ(status, 0) << err;
  EXPECT_NE(test::ReadFile(root / "out").find("\"value\":true"), std::string::npos);

  // --data wins; a folder without the scene fails to load it, a folder without data is refused.
  MakeData(root / "other", "Elsewhere");
  std::tie(status, err) = run({"--data", (root / "other").string()});
  EXPECT_EQ(status, 3) << err;
  std::tie(status, err) = run({"--data", root.string()});
  EXPECT_EQ(status, 2);
  EXPECT_NE(err.find("--data"), std::string::npos) << err;

  fs::remove_all(prefix / "share");
  std::tie(status, err) = run({});
  EXPECT_EQ(status, 2);
  EXPECT_NE(err.find("--data DIR"), std::string::npos) << err;
}

}  // namespace
}  // namespace ash
