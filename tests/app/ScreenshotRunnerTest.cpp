// The ashgrove executable with --screenshot: a real GL frame written as a PNG, with
// the script and probes of the headless runner alongside. Pictures are of
// scenes/WidgetTest.json, whose layout is fixed: the Pause button sits in the top
// middle, the Echo slider of the hidden panel below the centre.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/render/Texture.h"
#include "tests/support/AshgroveRun.h"

namespace ash {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

using Outcome = test::AshgroveRun;
using test::ShellQuote;

class ScreenshotRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) / ("shot-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // envPrefix is put before the command, e.g. "env -u DISPLAY".
  Outcome Ashgrove(const std::vector<std::string>& args, const std::string& envPrefix = "") {
    return test::RunAshgrove(args, dir, envPrefix);
  }

  // A run that opens a GL context. The driver it unloads at exit leaves allocations
  // that the leak checker of a sanitizer build blames on unknown code; the renderer's
  // own leaks are checked in process by the render tests, which keep their context.
  Outcome WithGl(const std::vector<std::string>& args) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::string options = std::string(asan && *asan ? std::string(asan) + ":" : "") + "detect_leaks=0";
    return Ashgrove(args, "env ASAN_OPTIONS=" + ShellQuote(options));
  }

  // Runs WidgetTest into a screenshot; skips the test where no GL context can be made.
  std::shared_ptr<Texture> Shot(std::vector<std::string> extra, Outcome* run = nullptr) {
    std::string png = (dir / ("shot" + std::to_string(++shots) + ".png")).string();
    std::vector<std::string> args = {"--scene", "WidgetTest", "--screenshot", png};
    args.insert(args.end(), extra.begin(), extra.end());
    Outcome r = WithGl(args);
    if (run) *run = r;
    if (r.status != 0 && r.err.find("needs a display for its GL context") != std::string::npos) {
      skipped = true;
      return nullptr;
    }
    EXPECT_EQ(r.status, 0) << r.err;
    auto texture = Texture::LoadFile(png);
    EXPECT_TRUE(texture) << texture.error();
    return texture ? *texture : nullptr;
  }

  std::string Script(const std::string& text) {
    fs::path p = dir / "script.json";
    std::ofstream(p) << text;
    return p.string();
  }

  fs::path dir;
  int shots = 0;
  bool skipped = false;
};

// Brightness (0..1) at a fractional position, y from the top of the picture.
float Level(const Texture& t, float fx, float fy) {
  Color c = t.GetPixel(int(fx * t.width()), int(fy * t.height()));
  return (c.r + c.g + c.b) / 3;
}

TEST_F(ScreenshotRunnerTest, WritesTheFinalFrameAtTheGivenSizeTheRightWayUp) {
  for (auto [size, w, h, scale] : {std::tuple{"320x180", 320, 180, 0.25}, {"640x360", 640, 360, 0.5}}) {
    SCOPED_TRACE(size);
    Outcome run;
    auto shot = Shot({"--frames", "3", "--size", size, "--probe", "/Canvas#Canvas.scaleFactor"}, &run);
    if (skipped) GTEST_SKIP() << run.err;
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), w);
    EXPECT_EQ(shot->height(), h);
    EXPECT_GT(Level(*shot, 0.47f, 40 / 180.0f), 0.9f) << "the Pause button, near the top";
    EXPECT_LT(Level(*shot, 0.47f, 140 / 180.0f), 0.05f) << "nothing near the bottom";
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(run.lines[0]["frame"], 3);
    EXPECT_DOUBLE_EQ(run.lines[0]["value"].get<double>(), scale);
  }
}

TEST_F(ScreenshotRunnerTest, AScriptPlaysBeforeTheFrameIsTaken) {
  std::string script = Script(R"([{"t":0.05,"press":"/Canvas/Pause"}])");
  Outcome run;
  auto before = Shot({"--seconds", "0.5", "--size", "320x180"});
  if (skipped) GTEST_SKIP();
  auto after = Shot(
      {"--seconds", "0.5", "--size", "320x180", "--script", script, "--probe", "/Canvas/Panel.active"}, &run);
  ASSERT_TRUE(before && after);
  const float echoY = 115 / 180.0f;  // the Echo slider on the panel the press opens
  EXPECT_LT(Level(*before, 0.5f, echoY), 0.05f);
  EXPECT_GT(Level(*after, 0.5f, echoY), 0.9f);
  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_EQ(run.lines[0]["value"], true);
}

TEST_F(ScreenshotRunnerTest, AStripAtChosenTimesCatchesTheFramesBeforeAndAfterAPress) {
  std::string script = Script(R"([{"t":0.3,"press":"/Canvas/Pause"}])");
  Outcome run;
  Shot({"--seconds", "0.6", "--size", "320x180", "--script", script, "--screenshot-at", "0.1,0.5"}, &run);
  if (skipped) GTEST_SKIP() << run.err;
  const std::string strip = (dir / ("shot" + std::to_string(shots))).string();
  auto first = Texture::LoadFile(strip + "-001.png"), second = Texture::LoadFile(strip + "-002.png");
  ASSERT_TRUE(first && second);
  EXPECT_FALSE(fs::exists(strip + "-003.png"));
  const float echoY = 115 / 180.0f;
  EXPECT_LT(Level(**first, 0.5f, echoY), 0.05f) << "at 0.1 s the panel is still shut";
  EXPECT_GT(Level(**second, 0.5f, echoY), 0.9f) << "at 0.5 s the press has opened it";
  EXPECT_EQ(run.err.find("--screenshot-at"), std::string::npos) << run.err;

  // A run that quits before its last time says so.
  std::string quits = Script(R"([{"t":0.2,"call":"/Counter#RunnerTestCounter.Quit"}])");
  run = WithGl({"--scene", "RunnerTest", "--size", "320x180", "--seconds", "5", "--script", quits,
                "--screenshot", (dir / "quit.png").string(), "--screenshot-at", "0.1,1,2"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::exists(dir / "quit-001.png"));
  EXPECT_FALSE(fs::exists(dir / "quit-002.png"));
  EXPECT_NE(run.err.find("before 2 of its times"), std::string::npos) << run.err;
}

TEST_F(ScreenshotRunnerTest, TheFrameTimeOverlayDrawsInTheTopLeftCornerOnly) {
  auto plain = Shot({"--frames", "2", "--size", "320x180"});
  if (skipped) GTEST_SKIP();
  auto overlay = Shot({"--frames", "2", "--size", "320x180", "--fps-overlay"});
  ASSERT_TRUE(plain && overlay);
  auto differing = [&](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        Color a = plain->GetPixel(x, y), b = overlay->GetPixel(x, y);
        n += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.05f;
      }
    return n;
  };
  EXPECT_GT(differing(0, 0, 160, 25), 100);
  EXPECT_EQ(differing(0, 30, 320, 180), 0);
}

TEST_F(ScreenshotRunnerTest, AnEsContextDrawsTheSameFrames) {
  for (const char* scene : {"WidgetTest", "RenderTestRoom"}) {
    SCOPED_TRACE(scene);
    std::vector<std::string> args = {"--scene", scene, "--frames", "2", "--size", "320x180"};
    auto run = [&](bool es, Outcome* r) {
      std::string png = (dir / (std::string(scene) + (es ? "-es.png" : ".png"))).string();
      std::vector<std::string> all = args;
      all.insert(all.end(), {"--screenshot", png});
      if (es) all.push_back("--gles");
      *r = WithGl(all);
      if (r->status != 0) return TexturePtr();
      auto t = Texture::LoadFile(png);
      return t ? *t : nullptr;
    };
    Outcome desktopRun, esRun;
    auto desktop = run(false, &desktopRun);
    if (desktopRun.err.find("needs a display for its GL context") != std::string::npos) GTEST_SKIP();
    auto es = run(true, &esRun);
    ASSERT_TRUE(desktop && es) << desktopRun.err << esRun.err;
    EXPECT_NE(esRun.err.find("GL context: OpenGL ES 3"), std::string::npos) << esRun.err;
    EXPECT_EQ(desktopRun.err.find("OpenGL ES"), std::string::npos) << desktopRun.err;
    // The same picture, give or take a step of rounding in the GPU's arithmetic.
    int worst = 0, off = 0;
    for (int y = 0; y < desktop->height(); ++y)
      for (int x = 0; x < desktop->width(); ++x) {
        Color a = desktop->GetPixel(x, y), b = es->GetPixel(x, y);
        int d =
            int(std::lround(255 * std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)})));
        worst = std::max(worst, d);
        off += d > 2;
      }
    EXPECT_LE(off, desktop->width() * desktop->height() / 1000)
        << "pixels that differ by more than 2; worst " << worst;
  }
}

TEST_F(ScreenshotRunnerTest, WithoutADisplayTheWindowedGameSaysWhatToUseInOneLine) {
  Outcome r = Ashgrove({"--scene", "WidgetTest"}, "env -u DISPLAY -u WAYLAND_DISPLAY");
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--screenshot"), std::string::npos) << r.err;
}

TEST_F(ScreenshotRunnerTest, AnUnwritableFileFailsTheRunWithItsName) {
  Outcome r = WithGl({"--scene", "WidgetTest", "--frames", "1", "--screenshot", "/nonexistent/dir/out.png"});
  if (r.err.find("needs a display for its GL context") != std::string::npos) GTEST_SKIP() << r.err;
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("/nonexistent/dir/out.png"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace ash
