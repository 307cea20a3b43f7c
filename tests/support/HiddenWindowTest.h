#pragma once
// A suite of tests that draw or take events through a real window: one hidden window
// (and GL context) for the whole suite, and a fresh windowed world attached to it in
// each test. The window stays until the process ends: closing it unloads the GL driver,
// whose remaining allocations the leak checker would then blame on unknown code.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/platform/Window.h"

namespace ash::test {

// Suite gives its window by `static WindowOptions Options()`. A derived SetUp calls this
// one first and returns when IsSkipped() (no GL context here) or HasFatalFailure().
template <typename Suite>
class HiddenWindowTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    WindowOptions o = Suite::Options();
    o.hidden = true;
    auto opened = Window::Open(o);
    if (opened)
      window_ = opened->release();
    else
      openError_ = opened.error();
  }
  void SetUp() override {
    if (!window_) GTEST_SKIP() << "no GL context: " << openError_;
    WorldOptions o;
    o.headless = false;
    world_ = std::make_unique<World>(o);
    ASSERT_EQ(window_->Attach(*world_).error(), "");
  }
  void TearDown() override {
    if (window_) window_->Detach();
    world_.reset();
  }

  static inline Window* window_ = nullptr;
  static inline std::string openError_;
  std::unique_ptr<World> world_;
};

}  // namespace ash::test
