// The ashgrove executable run headless on scenes/RunnerTest.json, end to end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/RunnerOptions.h"
#include "tests/support/AshgroveRun.h"

namespace ash {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

using RunResult = test::AshgroveRun;

// Each test runs the real program and checks its exit status, its printed probe lines and its
// error text. The folder name holds the process id and the test name, so tests run side by side do
// not share files.
class HeadlessRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) / ("runner-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The count goes up on each call, so the table test can write many scripts without one replacing
  // another. The stream is a temporary that closes at the end of its statement, so the file is
  // complete before the program reads it.
  std::string Script(const std::string& text) {
    fs::path p = dir / ("script" + std::to_string(++scripts) + ".json");
    std::ofstream(p) << text;
    return p.string();
  }

  RunResult Ashgrove(const std::vector<std::string>& args) { return test::RunAshgrove(args, dir); }

  fs::path dir;
  int scripts = 0;
};

// No run length here: a headless run needs --seconds or --frames and is refused with status 2
// without one, so a test adds it through With.
const std::vector<std::string> kBase = {"--headless", "--scene", "RunnerTest"};

std::vector<std::string> With(std::vector<std::string> extra) {
  std::vector<std::string> all = kBase;
  all.insert(all.end(), extra.begin(), extra.end());
  return all;
}

TEST_F(HeadlessRunnerTest, PrintsEachProbeAsOneJsonLineAtTheEnd) {
  // Without --dt, 2 s come to 120 frames, so a frame is 1/60 s. Without --probe-every, each of the
  // seven probes prints once, in the order given, and the indexes below rely on that order.
  RunResult r =
      Ashgrove(With({"--seconds", "2", "--probe", "/Counter#RunnerTestCounter.frames", "--probe",
                     "/Counter#RunnerTestCounter.ticks", "--probe", "/Counter#RunnerTestCounter.pulses",
                     "--probe", "/Counter/Hidden.active", "--probe", "/Counter#RunnerTestCounter.target",
                     "--probe", "/Mover.position", "--probe", "/Counter/Hidden.rotation"}));
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 7u) << r.out;
  // Keys in this order, so that the lines read well and diff well.
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
            R"({"t":2.0,"frame":120,"path":"/Counter#RunnerTestCounter.frames","value":120})");
  for (auto& line : r.lines) {
    EXPECT_EQ(line["t"], 2.0);
    EXPECT_EQ(line["frame"], 120);
  }
  // Ticks fall at 0.5, 1.0, 1.5 and 2.0 s, which makes 4; the one due at 2.0 s counts, so the last
  // frame must reach the full two seconds. The same holds for the third pulse.
  EXPECT_EQ(r.lines[1]["value"], 4) << "ticks every 0.5 s from 0.5 s";
  EXPECT_EQ(r.lines[2]["value"], 3) << "pulses at 0, 1 and 2 s";
  EXPECT_EQ(r.lines[3]["value"], false);
  EXPECT_EQ(r.lines[4]["value"], "/Mover");
  ASSERT_TRUE(r.lines[5]["value"].is_array());
  // The wide tolerance leaves room for the mover's wobble, which depends on the seed.
  EXPECT_NEAR(r.lines[5]["value"][0].get<double>(), 2.0, 0.5) << "moved about 1 m/s along x";
  EXPECT_EQ(r.lines[6]["value"], Json::parse("[0.0,0.0,0.0]"));
}

TEST_F(HeadlessRunnerTest, ScriptEventsPlayBetweenFramesAtTheirTimes) {
  // The events are not listed in time order: the one at 0.5 s stands second and still plays before
  // those at 1.0 s. The last one falls on the end of the run and must not make it fail.
  std::string script = Script(R"([
    {"t":1.0,"call":"/Counter#RunnerTestCounter.Reset"},
    {"t":0.5,"pref":"Difficulty","int":3},
    {"t":1.0,"set":"/Counter/Hidden.active","value":true},
    {"t":1.25,"set":"/Counter#RunnerTestCounter.period","value":0.125},
    {"t":1.25,"set":"/Mover#RunnerTestMover.enabled","value":false},
    {"t":1.5,"pref":"Sen","float":40}
  ])");
  // Six frames of 0.25 s make 1.5 s, and a print every 0.5 s gives three prints of four probes,
  // hence 12 lines.
  RunResult r =
      Ashgrove(With({"--frames", "6", "--dt", "0.25", "--script", script, "--probe-every", "0.5", "--probe",
                     "/Counter#RunnerTestCounter.difficulty", "--probe", "/Counter/Hidden.active", "--probe",
                     "/Counter#RunnerTestCounter.frames", "--probe", "/Counter#RunnerTestCounter.period"}));
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 12u) << r.out;
  auto value = [&](int print, int probe) { return r.lines[size_t(print * 4 + probe)]["value"]; };
  EXPECT_EQ(r.lines[0]["t"], 0.5);
  EXPECT_EQ(r.lines[11]["t"], 1.5);
  EXPECT_EQ(value(0, 0), 1) << "the pref at 0.5 s plays before the frame after 0.5 s";
  EXPECT_EQ(value(1, 0), 3);
  EXPECT_EQ(value(1, 1), false);
  // Four frames have run by 1.0 s. The Reset due at that time has not played yet, since the print
  // at a given time comes before the events of that time.
  EXPECT_EQ(value(1, 2), 4);
  EXPECT_EQ(value(2, 1), true);
  EXPECT_EQ(value(2, 2), 2) << "reset at 1 s, then two frames";
  EXPECT_EQ(value(2, 3), 0.125);
}

TEST_F(HeadlessRunnerTest, RunsWithTheSameSeedFrameTimeAndScriptPrintTheSameLines) {
  std::string script = Script(R"([{"t":0.3,"call":"/Counter#RunnerTestCounter.Reset"}])");
  auto run = [&](const char* seed) {
    return Ashgrove(
        With({"--seconds", "1", "--seed", seed, "--dt", "0.02", "--script", script, "--probe-every", "0.25",
              "--probe", "/Mover.position", "--probe", "/Counter#RunnerTestCounter.frames"}));
  };
  RunResult a = run("7"), b = run("7"), c = run("8");
  ASSERT_EQ(a.status, 0) << a.err;
  // Four prints of two probes. 0.25 s is 12.5 frames of 0.02 s, so that print falls due inside a
  // frame, yet the number of prints stays four.
  EXPECT_EQ(a.lines.size(), 8u);
  // Compares the raw text, so the number formatting and the key order must match as well as the
  // values.
  EXPECT_EQ(a.out, b.out);
  EXPECT_NE(a.out, c.out) << "the seed drives the mover's wobble";
}

TEST_F(HeadlessRunnerTest, QuittingEndsTheRunCleanlyAndALoadedSceneStartsAfresh) {
  // The two events at 0.5 s depend on their order in the file: nextScene has to be set before
  // LoadNext uses it.
  std::string script = Script(R"([
    {"t":0.5,"set":"/Counter#RunnerTestCounter.nextScene","value":"RunnerTest"},
    {"t":0.5,"call":"/Counter#RunnerTestCounter.LoadNext"},
    {"t":1.0,"call":"/Counter#RunnerTestCounter.Quit"}])");
  RunResult r = Ashgrove(With({"--seconds", "5", "--dt", "0.25", "--script", script, "--probe",
                               "/Counter#RunnerTestCounter.frames"}));
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 1u) << r.out;
  // Events at 0.5 s play before frame 3, the scene reloads at the end of that frame, frame 4 ends
  // at 1.0 s and the quit comes then. The frame number runs on across the reload while the counter
  // starts again, so 4 stands beside 1.
  EXPECT_EQ(r.lines[0]["frame"], 4) << "no frame runs after the quit";
  EXPECT_EQ(r.lines[0]["value"], 1) << "counting again from the reload at the end of frame 3";
}

TEST_F(HeadlessRunnerTest, ASceneThatFailsToLoadDuringTheRunEndsItWithTheSceneStatus) {
  std::string script = Script(R"([
    {"t":0.5,"set":"/Counter#RunnerTestCounter.nextScene","value":"NoSuchScene"},
    {"t":0.5,"call":"/Counter#RunnerTestCounter.LoadNext"}])");
  RunResult r = Ashgrove(With({"--seconds", "2", "--script", script, "--probe", "/Mover.position"}));
  // The status is the one that a scene missing at the start gives, although about half a second of
  // play has gone before.
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("scenes/NoSuchScene.json"), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty());
}

TEST_F(HeadlessRunnerTest, PreferencesComeFromTheGivenFile) {
  std::string prefs = (dir / "prefs.json").string();
  // 4 differs from the 1 that an empty store gives, so reading it back shows that the file was
  // loaded.
  std::ofstream(prefs) << R"({"version":1,"int":{"Difficulty":4},"float":{}})";
  RunResult r =
      Ashgrove(With({"--frames", "1", "--prefs", prefs, "--probe", "/Counter#RunnerTestCounter.difficulty"}));
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0]["value"], 4);
  // The value must not carry over from the run above. at(0) throws if no line came, where [0]
  // would be undefined.
  RunResult fresh = Ashgrove(With({"--frames", "1", "--probe", "/Counter#RunnerTestCounter.difficulty"}));
  EXPECT_EQ(fresh.lines.at(0)["value"], 1) << "without --prefs a headless run starts from an empty store";
}

TEST_F(HeadlessRunnerTest, LogFileGetsTheLog) {
  std::string log = (dir / "run.log").string();
  // The probe names an absent object on purpose, which gives a known message to look for. That
  // message has to reach the file although the run is refused at start, so the log must be open
  // before the probes are checked.
  RunResult r = Ashgrove(With({"--frames", "1", "--log", log, "--probe", "/Nowhere.position"}));
  EXPECT_EQ(r.status, 2) << "a probe of an absent object is refused at start";
  EXPECT_NE(test::ReadFile(log).find("/Nowhere.position names nothing"), std::string::npos);
}

// One failing run: what labels it in the test output, and message is just a part of the expected
// error text, so the rest of the wording may change freely.
struct BadRun {
  const char* what;
  std::vector<std::string> args;  // "SCRIPT" is replaced by a file holding script
  const char* script;
  // 2 for arguments and probes, 3 for a scene that does not load, 4 for scripts, whether found at
  // the start or when played, and 1 for a sound file that cannot be written.
  int status;
  const char* message;
};

TEST_F(HeadlessRunnerTest, SizeSetsTheScreenThatWidgetsLayOutFor) {
  // The three sizes have the same 16:9 shape, so width and height give the same factor: 2560 /
  // 1280 = 1440 / 720 = 2. The first pair names its type, which lets the bare braces after it
  // convert.
  for (auto [size, scale] : {std::pair{"1280x720", 1.0}, {"2560x1440", 2.0}, {"640x360", 0.5}}) {
    RunResult r = Ashgrove({"--headless", "--scene", "WidgetTest", "--frames", "1", "--size", size, "--probe",
                            "/Canvas#Canvas.scaleFactor"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 1u) << r.out;
    EXPECT_DOUBLE_EQ(r.lines[0]["value"].get<double>(), scale) << size;
  }
}

TEST_F(HeadlessRunnerTest, ProbesReadTimePreferencesAndWidgetBindingsEveryPeriod) {
  // The bindings play after the print at 0.5 s and before the one at 1.0 s, so the two prints show
  // the state on either side of them. Ticks go from 1 to 2 + 5 = 7: the counter's own at 0.5 and
  // 1.0 s plus the five added.
  std::string script = Script(R"([
    {"t":0.25,"pref":"Sen","float":40},
    {"t":0.5,"binding":{"target":"/Counter#RunnerTestCounter","operation":"AddTicks","argument":5}},
    {"t":0.5,"binding":{"target":"/Counter/Hidden","operation":"SetActive","argument":true}}])");
  const std::vector<std::string> probes = {"/Counter#RunnerTestCounter.ticks",
                                           "/Counter/Hidden.active",
                                           "pref:Sen",
                                           "pref:Difficulty",
                                           "prefs:unsaved",
                                           "time:scale",
                                           "time:deltaTime",
                                           "time:time"};
  std::vector<std::string> args = With({"--seconds", "1", "--probe-every", "0.5", "--script", script});
  for (const std::string& p : probes) args.insert(args.end(), {"--probe", p});
  RunResult r = Ashgrove(args);
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 2 * probes.size()) << r.out;
  auto at = [&](int print, int probe) { return r.lines[print * probes.size() + probe]["value"]; };
  // Before the bindings (they play before the frame that starts at 0.5 s).
  EXPECT_EQ(at(0, 0), 1);
  EXPECT_EQ(at(0, 1), false);
  EXPECT_EQ(at(0, 2), 40.0);
  // A missing key prints JSON null, not 0, so it can be told from a stored zero.
  EXPECT_EQ(at(0, 3), nullptr) << "a key never written";
  EXPECT_EQ(at(0, 4), true) << "written, never saved";
  EXPECT_EQ(at(0, 5), 1.0);
  EXPECT_NEAR(at(0, 6).get<double>(), 1.0 / 60, 1e-6);
  EXPECT_NEAR(at(0, 7).get<double>(), 0.5, 1e-4);
  // After them: AddTicks(5) and SetActive(true), as a button bound so would run them.
  EXPECT_EQ(at(1, 0), 2 + 5);
  EXPECT_EQ(at(1, 1), true);
  EXPECT_NEAR(at(1, 7).get<double>(), 1.0, 1e-4);
}

TEST_F(HeadlessRunnerTest, ProbesReadAgentsClipPlayersAndSoundsAndTheTimeScaleWhenPaused) {
  // The bathroom door would hold the old woman for 2 s; taken out of hunters' use, she walks.
  std::string script =
      Script(R"([{"t":0,"set":"/Doors/BathroomDoor/Door#OpenCloseObjects.isBroked","value":true},)"
             R"({"t":1.5,"call":"/GameController#GameController.Stop"}])");
  const std::vector<std::string> probes = {"/Vorna#NavMeshAgent.velocity",
                                           "/Vorna#NavMeshAgent.remainingDistance",
                                           "/Vorna#NavMeshAgent.corners",
                                           "/Vorna#Animation.playing",
                                           "/Mom/Head/MomWalk#AudioSource.isPlaying",
                                           "/Mom/Head/MomWalk#AudioSource.playingClip",
                                           "/Mom/Roar#AudioSource.isPlaying",
                                           "time:scale",
                                           "time:deltaTime"};
  std::vector<std::string> args = {"--headless", "--scene",       "Scene1", "--seconds", "2",   "--seed",
                                   "3",          "--probe-every", "1",      "--script",  script};
  for (const std::string& p : probes) args.insert(args.end(), {"--probe", p});
  RunResult r = Ashgrove(args);
  ASSERT_EQ(r.status, 0) << r.err;
  // The second print, at 2 s, still comes although the game is paused from 1.5 s: the run's length
  // is not measured in scaled time.
  ASSERT_EQ(r.lines.size(), 2 * probes.size()) << r.out;
  auto at = [&](int print, int probe) { return r.lines[print * probes.size() + probe]["value"]; };
  // One second in, the old woman walks her first leg at patrol speed.
  Json v = at(0, 0);
  ASSERT_TRUE(v.is_array() && v.size() == 3) << v;
  // Speed over the ground: the x and z parts are joined and the height part is left out. A
  // velocity of (1.08, 0, 1.44) would give 1.8.
  EXPECT_NEAR(std::hypot(v[0].get<double>(), v[2].get<double>()), 1.8, 0.2);
  EXPECT_GT(at(0, 1).get<double>(), 0.5);
  Json corners = at(0, 2);
  ASSERT_TRUE(corners.is_array() && !corners.empty()) << corners;
  EXPECT_EQ(corners.back().size(), 3u);
  Json playing = at(0, 3);
  ASSERT_TRUE(playing.is_array() && !playing.empty()) << playing;
  bool walk = false;
  // Several clips may be reported at once, so Walk is searched for and need not come first.
  for (const Json& clip : playing)
    if (clip["clip"] == "Walk") {
      walk = true;
      EXPECT_NEAR(clip["speed"].get<double>(), 0.85, 1e-6);
      EXPECT_GE(clip["time"].get<double>(), 0);
    }
  EXPECT_TRUE(walk) << playing;
  EXPECT_EQ(at(0, 4), true);
  // rfind with position 0 matches at the very start or not at all, so this is a prefix test; which
  // take plays is left open.
  EXPECT_EQ(at(0, 5).get<std::string>().rfind("assets/sounds/hunter_breath_", 0), 0u) << at(0, 5);  // a take
  EXPECT_EQ(at(0, 6), false);
  EXPECT_EQ(at(0, 7), 1.0);
  // Paused at 1.5 s: no scaled time passes.
  EXPECT_EQ(at(1, 7), 0.0);
  EXPECT_EQ(at(1, 8), 0.0);
}

// The mix at the fixed frame time: exactly the run's length of 48 kHz stereo, the
// same bytes for the same run.
TEST_F(HeadlessRunnerTest, RecordAudioWritesTheRunsMixIdenticallyForIdenticalRuns) {
  // The check inside uses EXPECT: ASSERT returns without a value, which a lambda returning a
  // string does not allow.
  auto record = [&](const std::string& name) {
    const fs::path wav = dir / name;
    RunResult r = Ashgrove({"--headless", "--scene", "Scene1", "--seconds", "1.5", "--seed", "3",
                            "--record-audio", wav.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    return test::ReadFile(wav);
  };
  const std::string a = record("a.wav"), b = record("b.wav");
  // A 44-byte WAV header, then 1.5 s * 48000 = 72000 stereo samples of 4 bytes, two for each
  // channel: 288000 + 44 = 288044 bytes.
  EXPECT_EQ(a.size(), 44u + 72000u * 4u);
  EXPECT_EQ(a.substr(0, 4), "RIFF");
  // EXPECT_EQ would print both files on a mismatch, nearly 300 kB of binary data each, so the
  // comparison is made first and just its result is tested.
  EXPECT_TRUE(a == b) << "two identical runs recorded different sound";
  EXPECT_NE(a.find_first_not_of('\0', 44), std::string::npos);  // not silence
}

TEST_F(HeadlessRunnerTest, BadArgumentsScriptsAndScenesExitNonZeroWithAMessage) {
  // Cases that fail when an event plays run for 3 frames: an event at 0.02 s comes after the first
  // frame of 1/60 s = 0.0167 s, so a run of one frame would end before it.
  const BadRun cases[] = {
      {"unknown argument",
       {"--headless", "--scene", "RunnerTest", "--frames", "1", "--fast"},
       "",
       2,
       "--fast"},
      {"value missing", {"--headless", "--scene", "RunnerTest", "--frames"}, "", 2, "--frames needs a value"},
      {"no length", {"--headless", "--scene", "RunnerTest"}, "", 2, "--seconds S or --frames N"},
      {"both lengths", With({"--frames", "1", "--seconds", "1"}), "", 2, "not both"},
      {"no scene", {"--headless", "--frames", "1"}, "", 2, "--scene"},
      {"frame time zero", With({"--frames", "1", "--dt", "0"}), "", 2, "--dt"},
      {"frame time not a number", With({"--frames", "1", "--dt", "fast"}), "", 2, "--dt"},
      {"negative frames", With({"--frames", "-3"}), "", 2, "--frames"},
      {"seed not a number", With({"--frames", "1", "--seed", "x1"}), "", 2, "--seed"},
      {"strip time not a number", With({"--frames", "1", "--screenshot-at", "1,x"}), "", 2,
       "\"x\" is not seconds >= 0"},
      {"strip time negative", With({"--frames", "1", "--screenshot-at", "-1"}), "", 2,
       "\"-1\" is not seconds"},
      {"strip time missing after a comma", With({"--frames", "1", "--screenshot-at", "1,"}), "", 2,
       "\"\" is not seconds"},
      {"strip times out of order", With({"--frames", "1", "--screenshot-at", "2,1.5"}), "", 2,
       "1.5 comes after 2"},
      {"strip times without a screenshot", With({"--seconds", "3", "--screenshot-at", "1,2"}), "", 2,
       "--screenshot-at needs --screenshot OUT.png"},
      {"strip times and interval",
       {"--screenshot", "a.png", "--screenshot-every", "1", "--screenshot-at", "1"},
       "",
       2,
       "either --screenshot-every or --screenshot-at"},
      {"strip time after the run",
       {"--scene", "RunnerTest", "--screenshot", "a.png", "--seconds", "2", "--screenshot-at", "1,2.5"},
       "",
       2,
       "the run ends before the last time"},
      {"recording without --headless",
       {"--scene", "RunnerTest", "--record-audio", "a.wav"},
       "",
       2,
       "--headless"},
      {"recording into no file", With({"--frames", "1", "--record-audio", "/nonexistent/a.wav"}), "", 1,
       "/nonexistent/a.wav"},
      {"scene as a path", {"--headless", "--scene", "../RunnerTest", "--frames", "1"}, "", 2, "scene name"},
      {"scene not there",
       {"--headless", "--scene", "NoSuchScene", "--frames", "1"},
       "",
       3,
       "scenes/NoSuchScene.json"},
      {"probe syntax", With({"--frames", "1", "--probe", "Counter.position"}), "", 2, "Counter.position"},
      {"probe member", With({"--frames", "1", "--probe", "/Counter.speed"}), "", 2,
       ".position, .rotation or .active"},
      {"probe field", With({"--frames", "1", "--probe", "/Counter#RunnerTestCounter.nope"}), "", 2,
       "no field"},
      {"probe type", With({"--frames", "1", "--probe", "/Counter#Nope.x"}), "", 2, "unknown component type"},
      {"probe of no object", With({"--frames", "1", "--probe", "/Countr.position"}), "", 2,
       "names nothing in scene RunnerTest nor in any other scene: no object /Countr"},
      {"probe of no component", With({"--frames", "1", "--probe", "/Mover#RunnerTestCounter.ticks"}), "", 2,
       "/Mover has no RunnerTestCounter"},
      {"probe of another scene's object without that component",
       With({"--frames", "1", "--probe", "/Player#RunnerTestCounter.ticks"}), "", 2, "no object /Player"},
      {"probe of a time member", With({"--frames", "1", "--probe", "time:fixed"}), "", 2, "time:scale"},
      {"probe of no key", With({"--frames", "1", "--probe", "pref:"}), "", 2, "needs a key"},
      {"binding without operation", With({"--frames", "1", "--script", "SCRIPT"}),
       R"([{"t":0,"binding":{"target":"/Counter#RunnerTestCounter"}}])", 4, "\"binding\" takes"},
      {"binding short of its argument", With({"--frames", "3", "--script", "SCRIPT"}),
       R"([{"t":0,"binding":{"target":"/Counter#RunnerTestCounter","operation":"AddTicks"}}])", 4,
       "takes an argument"},
      {"script missing", With({"--frames", "1", "--script", "/nonexistent/s.json"}), "", 4, "cannot be read"},
      {"script bad JSON", With({"--frames", "1", "--script", "SCRIPT"}), "[{\"t\":1,", 4, "bad JSON"},
      {"script not an array", With({"--frames", "1", "--script", "SCRIPT"}), "{}", 4, "JSON array"},
      {"event without time", With({"--frames", "1", "--script", "SCRIPT"}), R"([{"pref":"A","int":1}])", 4,
       "event 1: \"t\""},
      {"event negative time", With({"--frames", "1", "--script", "SCRIPT"}),
       R"([{"t":-1,"pref":"A","int":1}])", 4, "\"t\""},
      {"unknown event kind", With({"--frames", "1", "--script", "SCRIPT"}), R"([{"t":0,"jump":1}])", 4,
       "no event kind"},
      {"two kinds in one event", With({"--frames", "1", "--script", "SCRIPT"}),
       R"([{"t":0,"pref":"A","int":1,"set":"/A.active","value":true}])", 4, "one kind"},
      {"unknown operation", With({"--frames", "1", "--script", "SCRIPT"}),
       R"([{"t":0,"call":"/Counter#RunnerTestCounter.Explode"}])", 4, "no operation \"Explode\""},
      {"operation given an argument", With({"--frames", "1", "--script", "SCRIPT"}),
       R"([{"t":0,"call":"/Counter#RunnerTestCounter.Reset","value":1}])", 4, "takes no argument"},
      {"pref int and float", With({"--frames", "1", "--script", "SCRIPT"}),
       R"([{"t":0,"pref":"A","int":1,"float":2}])", 4, "exactly one"},
      {"pref int not an integer", With({"--frames", "1", "--script", "SCRIPT"}),
       R"([{"t":0,"pref":"A","int":1.5}])", 4, "32-bit integer"},
      {"set without value", With({"--frames", "1", "--script", "SCRIPT"}),
       R"([{"t":0,"set":"/Counter#RunnerTestCounter.period"}])", 4, "needs a \"value\""},
      {"set of the wrong type, found when played", With({"--frames", "3", "--script", "SCRIPT"}),
       R"([{"t":0.02,"set":"/Counter#RunnerTestCounter.period","value":"slow"}])", 4,
       "event 1 (t=0.02): period"},
      {"call on an absent object, found when played", With({"--frames", "3", "--script", "SCRIPT"}),
       R"([{"t":0,"call":"/Ghost#RunnerTestCounter.Reset"}])", 4, "/Ghost names no object"},
      {"reference set to nothing", With({"--frames", "3", "--script", "SCRIPT"}),
       R"([{"t":0,"set":"/Counter#RunnerTestCounter.target","value":"/Ghost"}])", 4, "names no object"},
  };
  for (const BadRun& c : cases) {
    std::vector<std::string> args = c.args;
    for (auto& a : args)
      if (a == "SCRIPT") a = Script(c.script);
    RunResult r = Ashgrove(args);
    // EXPECT lets the loop go on after a failure, so one run of the test reports each case that
    // fails.
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos)
        << c.what << ": \"" << c.message << "\" not in: " << r.err;
    EXPECT_TRUE(r.out.empty()) << c.what << ": no probe lines from a failed run";
  }
}

// Play draws a new seed at each launch (its code, key place and stalker times differ);
// every run that must replay alike keeps 1 or the --seed it was given.
TEST(RunnerSeed, PlayIsFreshEachLaunchWhileEveryReplayedRunKeepsItsSeed) {
  // RunSeed takes a freshly drawn seed, here 777, and returns it for plain play. With --headless,
  // --screenshot, --script or --demo it gives 1 instead, and a --seed on the command line replaces
  // it.
  const struct {
    std::vector<const char*> args;
    uint64_t seed;
  } cases[] = {
      {{}, 777},
      {{"--seed", "5"}, 5},
      {{"--headless", "--scene", "Scene1", "--frames", "1"}, 1},
      {{"--screenshot", "a.png"}, 1},
      {{"--script", "s.json"}, 1},
      {{"--demo", "escape"}, 1},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv = {"ashgrove"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    // A new object for each case, so that no option stays set from the case before.
    RunnerOptions o;
    ASSERT_EQ(ParseRunnerOptions(int(argv.size()), argv.data(), o), "");
    // args is empty in the play case, and reading args[0] there would be undefined, hence the
    // fixed label.
    EXPECT_EQ(o.RunSeed(777), c.seed) << (c.args.empty() ? "play" : c.args[0]);
  }
}

}  // namespace
}  // namespace ash
