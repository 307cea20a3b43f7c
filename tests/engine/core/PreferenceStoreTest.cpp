// The preference store: reads with and without defaults, saving, and files that are
// missing, corrupt, or cut short by a kill in the middle of a save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"

namespace ash {
namespace {

namespace fs = std::filesystem;

class PreferenceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) / ("prefs-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "prefs.json").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  void WriteFile(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  static std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir;
  std::string path;
};

TEST_F(PreferenceStoreTest, AbsentKeysReadAsTheDefaultOrZero) {
  PreferenceStore store(path);
  EXPECT_TRUE(store.Load()) << "a missing file is an empty store";
  EXPECT_FALSE(store.HasKey("Difficulty"));
  EXPECT_EQ(store.GetInt("Difficulty"), 0);
  EXPECT_EQ(store.GetInt("Difficulty", 2), 2);
  EXPECT_EQ(store.GetFloat("Sen"), 0.0f);
  EXPECT_EQ(store.GetFloat("Sen", 65.0f), 65.0f);

  store.SetInt("Difficulty", 3);
  store.SetFloat("Sen", 40.5f);
  EXPECT_TRUE(store.HasKey("Difficulty"));
  EXPECT_EQ(store.GetInt("Difficulty", 2), 3);
  EXPECT_EQ(store.GetFloat("Sen", 65), 40.5f);
  EXPECT_FALSE(store.HasKey("difficulty")) << "keys are case sensitive";
  EXPECT_FALSE(fs::exists(path)) << "writing does not save";
}

TEST_F(PreferenceStoreTest, SavedValuesSurviveAReloadAndUnsavedOnesDoNot) {
  {
    PreferenceStore store(path);
    store.Load();
    store.SetInt("Difficulty", 4);
    store.SetInt("Min", INT32_MIN);
    store.SetFloat("Sen", 0.1f);
    ASSERT_TRUE(store.Save());
    store.SetInt("Nightmare", 1);  // never saved
  }
  PreferenceStore again(path);
  EXPECT_TRUE(again.Load());
  EXPECT_EQ(again.GetInt("Difficulty"), 4);
  EXPECT_EQ(again.GetInt("Min"), INT32_MIN);
  EXPECT_EQ(again.GetFloat("Sen"), 0.1f) << "floats read back exactly";
  EXPECT_FALSE(again.HasKey("Nightmare"));
  // A key keeps the type it was written with.
  EXPECT_EQ(again.GetFloat("Difficulty", -1), -1);
  EXPECT_EQ(again.GetInt("Sen", -1), -1);
}

TEST_F(PreferenceStoreTest, ANonFiniteFloatIsLeftOutOfTheFileAndCostsNoOtherValue) {
  for (float bad : {std::nanf(""), std::numeric_limits<float>::infinity()}) {
    SetUp();
    LogCapture log;
    PreferenceStore store(path);
    store.SetInt("Difficulty", 3);
    store.SetFloat("Sen", 40);
    store.SetFloat("Broken", bad);
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"Broken\""));
    PreferenceStore again(path);
    EXPECT_TRUE(again.Load()) << bad << ": the file must not read as corrupt";
    EXPECT_EQ(again.GetInt("Difficulty"), 3);
    EXPECT_EQ(again.GetFloat("Sen"), 40.0f);
    EXPECT_FALSE(again.HasKey("Broken"));
  }
}

TEST_F(PreferenceStoreTest, SavingCreatesTheFolderAndLeavesNoTemporaryFile) {
  std::string nested = (dir / "a" / "b" / "prefs.json").string();
  PreferenceStore store(nested);
  store.SetInt("Quality", 2);
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "a" / "b"), fs::directory_iterator()), 1);
}

TEST_F(PreferenceStoreTest, AnUnwritablePlaceIsAnErrorNotACrash) {
  LogCapture log;
  PreferenceStore store("/proc/ashgrove-cannot-write/prefs.json");
  store.SetInt("A", 1);
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(PreferenceStoreTest, ACorruptFileIsSetAsideWithAWarningAndTheStoreStartsEmpty) {
  const std::pair<const char*, std::string> cases[] = {
      {"bad JSON", "{\"version\":1,\"int\":{\"A\":1"},
      {"empty file", ""},
      {"wrong value type", R"({"version":1,"int":{"A":"three"},"float":{}})"},
      {"fraction among integers", R"({"version":1,"int":{"A":1.5},"float":{}})"},
      {"integer out of range", R"({"version":1,"int":{"A":3000000000},"float":{}})"},
      {"no version", R"({"int":{"A":1},"float":{}})"},
      {"not an object", R"([1,2,3])"},
      {"one key twice", R"({"version":1,"int":{"A":1},"float":{"A":2.0}})"},
  };
  for (auto& [what, text] : cases) {
    SetUp();
    WriteFile(text);
    LogCapture log;
    PreferenceStore store(path);
    EXPECT_FALSE(store.Load()) << what;
    EXPECT_FALSE(store.HasKey("A")) << what;
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "corrupt")) << what;
    EXPECT_FALSE(fs::exists(path)) << what;
    EXPECT_EQ(ReadFile(path + ".corrupt-1"), text) << what << ": the bad file is kept aside unchanged";

    // The game goes on from defaults and its next save is whole.
    store.SetInt("A", 2);
    ASSERT_TRUE(store.Save());
    PreferenceStore again(path);
    EXPECT_TRUE(again.Load()) << what;
    EXPECT_EQ(again.GetInt("A"), 2) << what;
  }
  // A second corrupt file does not overwrite the first one set aside.
  WriteFile("garbage");
  PreferenceStore store(path);
  store.Load();
  EXPECT_TRUE(fs::exists(path + ".corrupt-2"));
}

TEST_F(PreferenceStoreTest, TheDefaultFileIsPerUserUnderTheXdgDataFolder) {
  struct Case {
    const char* xdg;  // null: unset
    const char* home;
    std::string expected;
  };
  const Case cases[] = {
      {"/data/me", "/home/me", "/data/me/ashgrove/prefs.json"},
      {nullptr, "/home/me", "/home/me/.local/share/ashgrove/prefs.json"},
      {"", "/home/me", "/home/me/.local/share/ashgrove/prefs.json"},
      {"relative/dir", "/home/me", "/home/me/.local/share/ashgrove/prefs.json"},  // invalid: ignored
  };
  auto keep = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  auto put = [](const char* name, const char* v) { v ? setenv(name, v, 1) : unsetenv(name); };
  const auto xdg = keep("XDG_DATA_HOME"), home = keep("HOME");
  for (const Case& c : cases) {
    put("XDG_DATA_HOME", c.xdg);
    put("HOME", c.home);
    EXPECT_EQ(PreferenceStore::DefaultPath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
  put("XDG_DATA_HOME", xdg ? xdg->c_str() : nullptr);
  put("HOME", home ? home->c_str() : nullptr);
}

TEST_F(PreferenceStoreTest, TheWorldsStoreKeepsUnsavedWritesAcrossSceneLoads) {
  fs::create_directories(dir / "scenes");
  std::ofstream(dir / "scenes" / "Next.json") << R"({"objects":[{"name":"N"}]})";
  {
    PreferenceStore saved(path);
    saved.SetInt("Difficulty", 1);
    ASSERT_TRUE(saved.Save());
  }
  WorldOptions options;
  options.dataRoot = dir.string();
  options.prefsPath = path;
  World world(options);
  EXPECT_EQ(world.prefs().GetInt("Difficulty"), 1) << "the file is read when the game starts";
  world.prefs().SetInt("Difficulty", 3);
  world.prefs().SetFloat("Sen", 40);
  world.LoadScene("Next");
  world.Step(0.25f);
  ASSERT_EQ(world.SceneName(), "Next");
  EXPECT_EQ(world.prefs().GetInt("Difficulty"), 3);
  EXPECT_EQ(world.prefs().GetFloat("Sen"), 40.0f);
  PreferenceStore onDisk(path);
  onDisk.Load();
  EXPECT_EQ(onDisk.GetInt("Difficulty"), 1) << "nothing is written without a save";
}

// Every reload after a SIGKILL at a random moment of a save loop finds a whole file:
// all keys from one generation, never older than the one before the kill.
TEST_F(PreferenceStoreTest, KillsInTheMiddleOfSavingNeverLeaveAHalfFile) {
  constexpr int kKeys = 300;  // a few kilobytes, so that a write takes more than one step
  {
    PreferenceStore first(path);
    first.SetInt("generation", 0);
    for (int k = 0; k < kKeys; ++k) first.SetFloat("key" + std::to_string(k), 0.0f);
    ASSERT_TRUE(first.Save());
  }
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> delayUs(0, 15000);
  int lastGeneration = 0;
  int kills = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (kills < 60 && std::chrono::steady_clock::now() < deadline) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Log::SetEchoToStderr(false);
      PreferenceStore store(path);
      store.Load();
      for (int g = store.GetInt("generation") + 1;; ++g) {
        store.SetInt("generation", g);
        for (int k = 0; k < kKeys; ++k) store.SetFloat("key" + std::to_string(k), float(g));
        store.Save();
      }
    }
    usleep(useconds_t(delayUs(rng)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ++kills;

    PreferenceStore store(path);
    ASSERT_TRUE(store.Load()) << "reload after kill " << kills << " found a corrupt file";
    int g = store.GetInt("generation", -1);
    ASSERT_GE(g, lastGeneration) << "a save went backwards";
    for (int k = 0; k < kKeys; ++k)
      ASSERT_EQ(store.GetFloat("key" + std::to_string(k), -1), float(g))
          << "key " << k << " of generation " << g;
    lastGeneration = g;
  }
  EXPECT_GE(kills, 20);
  EXPECT_GT(lastGeneration, 0) << "no save ever completed";
}

}  // namespace
}  // namespace ash
