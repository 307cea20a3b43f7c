/*
 * Reads argv into a RunnerOptions one argument at a time, then checks the combinations once the
 * loop is over, so the order of the flags does not matter. Errors travel as text: an empty string
 * means the options can be used, and the first fault ends the parse. Run length and seed are not
 * stored ready-made but worked out from the fields on request, and the parser's own closing checks
 * rely on that same frame count. Negative, zero or empty field values stand for "not given", which
 * is why many checks refuse them as input.
 */
#include "app/RunnerOptions.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace ash {

namespace {

// strtod stops at the first character it cannot use, so comparing end with the end of the text
// refuses "1.5s". The isfinite test refuses "inf", "nan" and overflow such as "1e999". out may be
// overwritten even when the result is false.
bool ParseDouble(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() && std::isfinite(out);
}

// from_chars skips no blanks and takes no '+', and it takes a minus only for signed types, so "-1"
// fails for the unsigned seed. A number too large for T is an error as well. With trailing text,
// as in "12x", out already holds 12 when false is returned.
template <typename T>
bool ParseInteger(const std::string& text, T& out) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size();
}

// "T1,T2,...": seconds >= 0, each later than the one before.
std::string ParseTimes(const std::string& text, std::vector<double>& out) {
  // An earlier --screenshot-at is dropped here, so a repeated argument replaces the list instead
  // of adding to it.
  out.clear();
  std::string before;
  for (size_t start = 0;;) {
    const size_t comma = text.find(',', start);
    // Without a further comma the count is npos, which takes the rest of the text. "1,2.5" gives
    // "1" and then "2.5"; "1," ends in an empty item, which ParseDouble refuses.
    const std::string item = text.substr(start, comma == std::string::npos ? comma : comma - start);
    double t;
    if (!ParseDouble(item, t) || t < 0) return "\"" + item + "\" is not seconds >= 0";
    // Equal times are refused too: "2,2" reports that 2 comes after 2. before keeps the text as
    // typed for this message.
    if (!out.empty() && t <= out.back()) return item + " comes after " + before;
    out.push_back(t);
    before = item;
    if (comma == std::string::npos) return {};
    start = comma + 1;
  }
}

}  // namespace

int64_t RunnerOptions::FrameBudget() const {
  // --frames 0 is a real budget of no frames, so the test is >= 0 and not > 0.
  if (frames >= 0) return frames;
  // Slack for float frame times: 1 s at 0.02f is 50.000001 frames, not 51.
  if (seconds >= 0) return int64_t(std::ceil(seconds / double(dt) - 1e-3));
  // Callers test for a negative result, which means that the run has no set end.
  return -1;
}

const std::string& RunnerOptions::SceneOrDefault() const {
  // Static, because a reference is returned: it must outlive the call. The other branch refers to
  // this object's own scene and lasts only as long as that does.
  static const std::string kMenu = "Menu";
  return scene.empty() ? kMenu : scene;
}

uint64_t RunnerOptions::RunSeed(uint64_t entropy) const {
  const bool replayed = headless || !screenshotPath.empty() || !demo.empty() || !scriptPath.empty();
  return seedGiven || replayed ? seed : entropy;
}

// Fields are written as the arguments are read, so after an error o holds a partial result. A
// repeated argument overwrites the earlier one, except --probe, which adds to a list.
std::string ParseRunnerOptions(int argc, const char* const* argv, RunnerOptions& o) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Captures i by reference, so taking a value also moves the loop past it. The next argument is
    // taken even if it begins with '-': in "--seed --headless" the seed check gets "--headless"
    // and refuses it.
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--headless")
      o.headless = true;
    else if (arg == "--help" || arg == "-h")
      o.help = true;
    else if (arg == "--fullscreen")
      o.fullscreen = true;
    else if (arg == "--fps-overlay")
      o.fpsOverlay = true;
    else if (arg == "--gles")
      o.gles = true;
    else if (arg == "--phone" || arg == "--no-phone")
      o.phone = arg == "--phone" ? 1 : -1;
    else if (arg == "--demo") {
      // The name is optional: ./play --demo plays the whole escape.
      o.demo = "escape";
      if (i + 1 < argc && argv[i + 1][0] != '-') o.demo = argv[++i];
      // Only lower-case letters and '_' pass, so the name cannot bring a path separator or an
      // extension into the file name built from it. The cast is needed because islower is
      // undefined for negative char values.
      for (char c : o.demo)
        if (!(std::islower(static_cast<unsigned char>(c)) || c == '_'))
          return "--demo takes a demo name (escape, chase, puzzle), got \"" + o.demo + "\"";
    } else if (arg == "--scene" || arg == "--prefs" || arg == "--data" || arg == "--script" ||
               arg == "--probe" || arg == "--log" || arg == "--screenshot" || arg == "--seed" ||
               arg == "--dt" || arg == "--seconds" || arg == "--frames" || arg == "--probe-every" ||
               arg == "--size" || arg == "--record-audio" || arg == "--screenshot-every" ||
               arg == "--screenshot-at") {
      // The list above and the chain below must agree. A name only in the chain is reported as
      // unknown; one only in the list has its value swallowed without effect.
      if (!value(v)) return arg + " needs a value";
      if (arg == "--scene") {
        // Refusing separators and a leading dot keeps out "../Menu" and "sub/Menu".
        if (v.empty() || v.find('/') != std::string::npos || v.find('\\') != std::string::npos || v[0] == '.')
          return "--scene takes a scene name from scenes/ (no path), got \"" + v + "\"";
        o.scene = v;
      } else if (arg == "--prefs")
        o.prefsPath = v;
      else if (arg == "--data")
        o.dataPath = v;
      else if (arg == "--script")
        o.scriptPath = v;
      else if (arg == "--probe")
        o.probes.push_back(v);
      else if (arg == "--log")
        o.logPath = v;
      else if (arg == "--screenshot")
        o.screenshotPath = v;
      else if (arg == "--record-audio")
        o.recordAudioPath = v;
      else if (arg == "--seed") {
        if (!ParseInteger(v, o.seed)) return "--seed takes a non-negative integer, got \"" + v + "\"";
        // A flag of its own is needed because the default seed, 1, can also be asked for
        // explicitly.
        o.seedGiven = true;
      } else if (arg == "--dt") {
        double d;
        // Parsed as a double and checked before it is narrowed to the float field.
        if (!ParseDouble(v, d) || d <= 0 || d > 1) return "--dt takes seconds in (0, 1], got \"" + v + "\"";
        o.dt = float(d);
        o.dtGiven = true;
      } else if (arg == "--seconds") {
        // A negative value has to be refused, since below 0 would later read as "not given".
        if (!ParseDouble(v, o.seconds) || o.seconds < 0)
          return "--seconds takes a number >= 0, got \"" + v + "\"";
      } else if (arg == "--frames") {
        if (!ParseInteger(v, o.frames) || o.frames < 0)
          return "--frames takes an integer >= 0, got \"" + v + "\"";
      } else if (arg == "--screenshot-every") {
        // 0 is the field's "off" value, so it cannot be accepted as an interval.
        if (!ParseDouble(v, o.screenshotEvery) || o.screenshotEvery <= 0)
          return "--screenshot-every takes seconds > 0, got \"" + v + "\"";
      } else if (arg == "--screenshot-at") {
        if (std::string why = ParseTimes(v, o.screenshotAt); !why.empty())
          return "--screenshot-at takes ascending seconds T1,T2,...: " + why + ", in \"" + v + "\"";
      } else if (arg == "--probe-every") {
        if (!ParseDouble(v, o.probeEvery) || o.probeEvery <= 0)
          return "--probe-every takes seconds > 0, got \"" + v + "\"";
      } else if (arg == "--size") {
        size_t x = v.find('x');
        // "1280x720" splits at index 4 into "1280" and "720". "1280x720x2" fails, because
        // ParseInteger refuses the trailing text in "720x2".
        if (x == std::string::npos || !ParseInteger(v.substr(0, x), o.width) ||
            !ParseInteger(v.substr(x + 1), o.height) || o.width <= 0 || o.height <= 0)
          return "--size takes WIDTHxHEIGHT in pixels, got \"" + v + "\"";
      }
    } else {
      return "unknown argument \"" + arg + "\"";
    }
  }
  // Help skips the combination checks below, but a bad argument has already returned from the
  // loop.
  if (o.help) return {};
  if (o.seconds >= 0 && o.frames >= 0) return "give either --seconds or --frames, not both";
  if (!o.demo.empty() && !o.scriptPath.empty()) return "--demo plays its own script; drop --script";
  if (o.screenshotEvery > 0 && !o.screenshotAt.empty())
    return "give either --screenshot-every or --screenshot-at, not both";
  if ((o.screenshotEvery > 0 || !o.screenshotAt.empty()) && o.screenshotPath.empty())
    return std::string(o.screenshotEvery > 0 ? "--screenshot-every" : "--screenshot-at") +
           " needs --screenshot OUT.png";
  // A strip of chosen moments needs no run length of its own: it lasts to the last one.
  if (!o.screenshotAt.empty() && o.FrameBudget() < 0 && !o.headless) o.seconds = o.screenshotAt.back();
  // Calls FrameBudget again because the line above may just have set seconds. With times 1,2 and
  // --frames 60 at 1/60 s the run lasts 1 s, so 2 is refused. The slack matters at 0.02f: 1 s is
  // 50 frames, which sum to 0.99999998 s.
  if (!o.screenshotAt.empty() && o.FrameBudget() >= 0 &&
      o.screenshotAt.back() > double(o.FrameBudget()) * double(o.dt) + 1e-6)
    return "--screenshot-at: the run ends before the last time; make --seconds or --frames longer";
  if (o.headless) {
    if (o.scene.empty()) return "--headless needs --scene NAME";
    // A budget of 0 passes; only a missing run length is refused.
    if (o.FrameBudget() < 0) return "--headless needs --seconds S or --frames N";
    if (!o.screenshotPath.empty()) return "--screenshot needs the renderer; run it without --headless";
    if (o.fullscreen || o.fpsOverlay || o.gles || o.phone != 0)
      return "--fullscreen, --fps-overlay, --gles, --phone and --no-phone need a window";
  } else if (!o.recordAudioPath.empty()) {
    return "--record-audio records a headless run; add --headless";
  }
  return {};
}

// Kept in step with the parser by hand: a new argument, a changed dt default or a new ExitStatus
// value has to be entered here too.
std::string RunnerUsage() {
  return "usage:\n"
         "  ashgrove [--scene NAME] [--size WxH] [--fullscreen] [--fps-overlay] [--prefs PATH] [--data DIR]\n"
         "           [--phone | --no-phone] [--gles]\n"
         "  ashgrove --scene NAME --screenshot OUT.png [--size WxH] [--seconds S | --frames N]\n"
         "           [--screenshot-every S | --screenshot-at T1,T2,...] ...\n"
         "  ashgrove --demo [escape|chase|puzzle]   a route played from the menu at real time\n"
         "  ashgrove --headless --scene NAME (--seconds S | --frames N) [--seed N] [--dt S]\n"
         "           [--size WxH] [--prefs PATH] [--script FILE] [--probe PATH]... [--probe-every S]\n"
         "           [--log FILE] [--record-audio OUT.wav]\n"
         "\n"
         "  --dt S           fixed unscaled frame time (default 1/60 s)\n"
         "  --screenshot-every S   with --screenshot: OUT-001.png, OUT-002.png... every S seconds\n"
         "  --screenshot-at T1,T2,...  with --screenshot: OUT-001.png, OUT-002.png... at those\n"
         "                   seconds of the run (ascending); the run lasts to the last one unless\n"
         "                   --seconds or --frames is given\n"
         "  --phone          full screen, landscape, widgets in millimetres, notch margins (the\n"
         "                   default on screens under 8 inches; --no-phone turns it off)\n"
         "  --gles           an OpenGL ES 3.0 context (taken anyway where desktop GL is missing)\n"
         "  --script FILE    JSON array of timed events: {\"t\":1,\"call\":\"/Obj#Type.Operation\"},\n"
         "                   {\"t\":1,\"set\":\"/Obj#Type.field\",\"value\":3}, "
         "{\"t\":1,\"pref\":\"Key\",\"int\":3}\n"
         "  --probe PATH     /Obj/Path#Type.field, /Obj/Path.position, .rotation or .active; printed\n"
         "                   as JSON lines at the end, or every --probe-every seconds\n"
         "  --prefs PATH     preference file (headless default: an empty store in memory)\n"
         "  --record-audio OUT.wav  the run's mixed sound, 48 kHz 16-bit stereo\n"
         "  --data DIR       folder with scenes/ and assets/ (default: beside the executable, or\n"
         "                   its ../share/ashgrove)\n"
         "exit status: 0 clean, 1 runtime fault, 2 bad argument, 3 scene error, 4 script error\n";
}

}  // namespace ash
