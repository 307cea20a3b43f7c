// The preference store: reads with and without defaults, saving, and files that are
// missing, corrupt, or cut short by a kill in the middle of a save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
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

// Tests the preference store on real files. The fixture gives each test its own folder and a
// prefs.json path inside it; a test writes that file by hand, or lets one store save and a second
// one load, since the second knows only what reached the disk. LogCapture shows what was reported.
// Some tests fork a child that saves until it is killed, or that gives up its rights, and the
// parent then judges the exit status and the files left behind.
class PreferenceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) / ("prefs-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Some tests call SetUp again between cases, so whatever the previous case left must go first,
    // including files set aside. The process number in the name keeps runs at the same time apart.
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "prefs.json").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  // The temporary stream closes at the end of the statement, so the text is in the file before a
  // store opens it.
  void WriteFile(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  // A file that cannot be opened reads as an empty string.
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
  // Missing counts as success, unlike a file that exists but is empty, which is treated as corrupt
  // further down.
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
    // 0.1f is not exactly 0.1, so the file has to carry enough digits to give the same float back.
    // Nine significant digits are enough for any finite float.
    store.SetFloat("Sen", 0.1f);
    ASSERT_TRUE(store.Save());
    store.SetInt("Nightmare", 1);  // never saved
  }
  // The first store has been destroyed by now, so Nightmare would be found here if a store saved
  // itself on destruction.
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
  // JSON has no number for NaN or infinity, so writing one out as it is would make the whole file
  // unreadable at the next load.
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
  // Neither a nor b exists yet, so Save has to create both levels.
  std::string nested = (dir / "a" / "b" / "prefs.json").string();
  PreferenceStore store(nested);
  store.SetInt("Quality", 2);
  ASSERT_TRUE(store.Save());
  // A default-constructed directory_iterator is the end, so this counts entries: 1 is prefs.json
  // alone, and a leftover temporary file would make it 2.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "a" / "b"), fs::directory_iterator()), 1);
}

TEST_F(PreferenceStoreTest, AnUnwritablePlaceIsAnErrorNotACrash) {
  LogCapture log;
  // Folders cannot be created under /proc, not even by root, so this fails whoever runs the test.
  PreferenceStore store("/proc/ashgrove-cannot-write/prefs.json");
  store.SetInt("A", 1);
  EXPECT_FALSE(store.Save());
  // Exactly one line: a failed save is not reported again by each step that it passes through.
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(PreferenceStoreTest, ACorruptFileIsSetAsideWithAWarningAndTheStoreStartsEmpty) {
  // The limits behind the numeric cases: an int ends at 2147483647, 18446744073709551615 is 2^64 -
  // 1 and does not fit a signed 64-bit integer, and the largest float is about 3.4e38. Each text
  // but the empty, the garbled and the array one has a key A somewhere, which must not show up
  // after the load.
  const std::pair<const char*, std::string> cases[] = {
      {"bad JSON", "{\"version\":1,\"int\":{\"A\":1"},
      {"empty file", ""},
      {"wrong value type", R"({"version":1,"int":{"A":"three"},"float":{}})"},
      {"fraction among integers", R"({"version":1,"int":{"A":1.5},"float":{}})"},
      {"integer out of range", R"({"version":1,"int":{"A":3000000000},"float":{}})"},
      {"integer beyond 64 bits", R"({"version":1,"int":{"A":18446744073709551615},"float":{}})"},
      {"float beyond float range", R"({"version":1,"int":{},"float":{"A":1e39}})"},
      {"nested beyond the limit",
       R"({"version":1,"int":{"A":)" + std::string(100000, '[') + std::string(100000, ']') + "}}"},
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
    // Loading is all or nothing. In the case of one key twice the integer A is valid by itself,
    // yet it must not be kept.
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
  // SetUp was not called again, so the last case's .corrupt-1 is still in the folder and 2 is the
  // next free number.
  PreferenceStore store(path);
  store.Load();
  EXPECT_TRUE(fs::exists(path + ".corrupt-2"));
}

TEST_F(PreferenceStoreTest, SetAsideCopiesAreNeverOverwritten) {
  // Each file holds its own number, so an overwritten one would be noticed. With 1 to 1000 taken,
  // the search has to go on to 1001 and may not give up or reuse a name.
  for (int n = 1; n <= 1000; ++n) std::ofstream(path + ".corrupt-" + std::to_string(n)) << n;
  WriteFile("garbage");
  LogCapture log;
  PreferenceStore store(path);
  EXPECT_FALSE(store.Load());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, ".corrupt-1001"));
  EXPECT_EQ(ReadFile(path + ".corrupt-1001"), "garbage");
  for (int n : {1, 999, 1000}) EXPECT_EQ(ReadFile(path + ".corrupt-" + std::to_string(n)), std::to_string(n));
  // Setting the file aside worked, so the path is free and the store may still save to it.
  EXPECT_FALSE(store.inMemoryOnly());
}

// Whatever sits at the path that is not a regular file is left exactly as it was:
// nothing renamed, nothing replaced, and the run goes on with an in-memory store.
TEST_F(PreferenceStoreTest, APathThatIsNotARegularFileIsLeftAloneAndTheStoreRunsInMemory) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
  };
  // The link's target is its own file name in the same folder, so following it never arrives at a
  // file.
  const Case cases[] = {
      {"a folder with a user's file",
       [](const fs::path& p) {
         fs::create_directories(p);
         std::ofstream(p / "thesis.txt") << "years of work";
       }},
      {"a named pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
      {"a loop of links", [](const fs::path& p) { fs::create_symlink(p.filename(), p); }},
  };
  for (const Case& c : cases) {
    SetUp();
    c.make(path);
    // symlink_status looks at the link itself. Following the loop would give an error instead of a
    // type to compare with afterwards.
    const auto before = fs::symlink_status(path).type();
    LogCapture log;
    PreferenceStore store(path);
    EXPECT_FALSE(store.Load()) << c.what;  // a pipe must not block here
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not a regular file")) << c.what;
    EXPECT_TRUE(store.inMemoryOnly()) << c.what;
    store.SetInt("Difficulty", 3);
    // Save has to report failure even though SetInt worked, because nothing reaches the disk in
    // this mode.
    EXPECT_FALSE(store.Save()) << c.what;
    EXPECT_EQ(store.GetInt("Difficulty"), 3) << c.what << ": the run keeps its settings in memory";
    EXPECT_EQ(fs::symlink_status(path).type(), before) << c.what;
    EXPECT_FALSE(fs::exists(path + ".corrupt-1")) << c.what;
    if (fs::is_directory(fs::symlink_status(path))) {
      EXPECT_EQ(ReadFile(fs::path(path) / "thesis.txt"), "years of work");
    }
  }
}

// A corrupt file that cannot be renamed is reported as such, and the store does not
// save over it. Root renames anything, so the child gives up root first.
TEST_F(PreferenceStoreTest, AFailedSetAsideIsReportedAndTheFileIsNotSavedOver) {
  WriteFile("{corrupt");
  // Renaming needs write permission on the folder, not on the file. With 0755 here and 0644 on the
  // file, a child running as another user can read the file but cannot move it.
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(
      path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Log::SetEchoToStderr(false);
    if (getuid() == 0) {
      // The group goes first, because after setuid the process no longer has the right to change
      // it.
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(10);
    } else {
      // Without root the child stays the owner of the folder, so write permission is taken from
      // the owner as well.
      chmod(dir.c_str(), 0555);
    }
    LogCapture log;
    PreferenceStore store(path);
    // A failed expectation in the child would not reach the parent's test result, so each finding
    // becomes one bit of the exit status. For example, 9 means that the corrupt file loaded and
    // was also saved over.
    int bad = 0;
    if (store.Load()) bad |= 1;
    if (!log.Contains(LogLevel::Error, "could not be set aside")) bad |= 2;
    if (log.Contains(LogLevel::Warning, "set aside as")) bad |= 4;
    store.SetInt("A", 1);
    if (store.Save()) bad |= 8;
    // _exit skips exit handlers and the flushing of stream buffers copied from the parent, which
    // would otherwise be written twice.
    _exit(bad);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // Done before the ASSERT, which may leave the test: without write permission on the folder
  // TearDown could not remove the files in it.
  chmod(dir.c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "bits: 1 loaded, 2 no error, 4 claimed set aside, 8 saved";
  EXPECT_EQ(ReadFile(path), "{corrupt");
  EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
}

TEST_F(PreferenceStoreTest, ALinkedStoreIsReadAndWrittenThroughItsTarget) {
  fs::create_directories(dir / "real");
  const fs::path target = dir / "real" / "prefs.json";
  fs::create_symlink(target, path);  // dangling until the first save
  {
    PreferenceStore store(path);
    // The link exists but its target does not, and that counts as a missing file, not as an error.
    EXPECT_TRUE(store.Load());
    store.SetInt("Difficulty", 4);
    ASSERT_TRUE(store.Save());
  }
  // Renaming a finished file onto the link's own path would replace the link, so Save has to work
  // at the target's path.
  EXPECT_TRUE(fs::is_symlink(path)) << "the link is kept";
  PreferenceStore viaTarget(target.string());
  ASSERT_TRUE(viaTarget.Load());
  EXPECT_EQ(viaTarget.GetInt("Difficulty"), 4);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), fs::directory_iterator()), 1);

  // A corrupt target is what is set aside; the link stays and is written through again.
  std::ofstream(target) << "{corrupt";
  PreferenceStore store(path);
  EXPECT_FALSE(store.Load());
  // The name is formed from the target, so the copy lies beside the real file and not beside the
  // link.
  EXPECT_EQ(ReadFile(target.string() + ".corrupt-1"), "{corrupt");
  EXPECT_TRUE(fs::is_symlink(path));
  store.SetInt("Difficulty", 2);
  ASSERT_TRUE(store.Save());
  PreferenceStore again(target.string());
  ASSERT_TRUE(again.Load());
  EXPECT_EQ(again.GetInt("Difficulty"), 2);
}

TEST_F(PreferenceStoreTest, SavingRemovesTemporaryFilesOfProcessesThatAreGone) {
  pid_t dead = fork();
  ASSERT_GE(dead, 0);
  if (dead == 0) _exit(0);
  // Until it is reaped, a finished child still holds its process number and would look alive to
  // the store.
  waitpid(dead, nullptr, 0);
  const std::string stale = path + ".tmp." + std::to_string(dead);
  // The parent process is running during the test, so a file with its number must be kept.
  const std::string live = path + ".tmp." + std::to_string(getppid());  // saving right now, for all we know
  // The suffix is not a process number, so the file is not the store's to delete.
  const std::string other = path + ".tmp.notes";
  for (const std::string& f : {stale, live, other}) std::ofstream(f) << "half";
  PreferenceStore store(path);
  store.SetInt("A", 1);
  ASSERT_TRUE(store.Save());
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(live));
  EXPECT_TRUE(fs::exists(other));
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
  // Copies the value, because the pointer from getenv may become invalid once setenv changes the
  // variable. An unset variable gives nullopt, which keeps it apart from an empty one.
  auto keep = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  auto put = [](const char* name, const char* v) { v ? setenv(name, v, 1) : unsetenv(name); };
  const auto xdg = keep("XDG_DATA_HOME"), home = keep("HOME");
  for (const Case& c : cases) {
    put("XDG_DATA_HOME", c.xdg);
    put("HOME", c.home);
    // EXPECT rather than ASSERT, so that a failing case still reaches the lines that put the
    // environment back for later tests in this process.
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
  // The load takes effect in Step. The ASSERT on the scene name makes sure that it happened, since
  // the checks on the preferences would otherwise prove nothing.
  world.LoadScene("Next");
  world.Step(0.25f);
  ASSERT_EQ(world.SceneName(), "Next");
  EXPECT_EQ(world.prefs().GetInt("Difficulty"), 3);
  EXPECT_EQ(world.prefs().GetFloat("Sen"), 40.0f);
  // A store of its own, which reads the file and not the world's memory.
  PreferenceStore onDisk(path);
  onDisk.Load();
  EXPECT_EQ(onDisk.GetInt("Difficulty"), 1) << "nothing is written without a save";
}

// Every reload after a SIGKILL at a random moment of a save loop finds a whole file:
// all keys from one generation, never older than the one before the kill.
TEST_F(PreferenceStoreTest, KillsInTheMiddleOfSavingNeverLeaveAHalfFile) {
  constexpr int kKeys = 300;  // a few kilobytes, so that a write takes more than one step
  {
    // Generation 0 is complete on disk before the first kill, so a reload has a whole file to find
    // even when a child dies before its first save.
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
      // Goes on from the generation on disk, so numbers only rise from child to child. The loop
      // has no end: the child never returns into the test and leaves only by SIGKILL.
      for (int g = store.GetInt("generation") + 1;; ++g) {
        store.SetInt("generation", g);
        // Each key carries the generation, so a file mixed from two saves would show two different
        // numbers.
        for (int k = 0; k < kKeys; ++k) store.SetFloat("key" + std::to_string(k), float(g));
        store.Save();
      }
    }
    // Between 0 and 15 ms, so a kill may land before the child has loaded, inside a save or
    // between two saves.
    usleep(useconds_t(delayUs(rng)));
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is really gone before the file is read. Reaping it also frees its
    // process number, so that a later save can recognise its temporary file as left behind.
    waitpid(child, &status, 0);
    ++kills;

    PreferenceStore store(path);
    ASSERT_TRUE(store.Load()) << "reload after kill " << kills << " found a corrupt file";
    int g = store.GetInt("generation", -1);
    // Equal is allowed: a child killed before finishing a save leaves the previous generation in
    // place.
    ASSERT_GE(g, lastGeneration) << "a save went backwards";
    for (int k = 0; k < kKeys; ++k)
      ASSERT_EQ(store.GetFloat("key" + std::to_string(k), -1), float(g))
          << "key " << k << " of generation " << g;
    lastGeneration = g;
  }
  // Guards against a pass that tested little: on a slow machine the three seconds could end after
  // a few rounds.
  EXPECT_GE(kills, 20);
  EXPECT_GT(lastGeneration, 0) << "no save ever completed";
}

}  // namespace
}  // namespace ash
