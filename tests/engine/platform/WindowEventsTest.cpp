// What the window does with the system's events, through a real SDL window: the
// back key and losing focus pause the game as its pause button would; losing focus
// also cancels the fingers and pauses the sound.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/input/TouchInput.h"
#include "engine/platform/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Screen.h"
#include "game/state/BackKeyPause.h"
#include "game/state/GameController.h"
#include "tests/support/HiddenWindowTest.h"

namespace ash {
namespace {

class WindowEvents : public test::HiddenWindowTest<WindowEvents> {
 public:
  static WindowOptions Options() {
    WindowOptions o;
    o.width = 320;
    o.height = 180;
    o.phone = PhoneMode::On;
    return o;
  }

 protected:
  void SetUp() override {
    HiddenWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    controller_ = world_->CreateObject("GameController")->AddComponent<GameController>();
    controller_->SetEnabled(false);
    stopMenu_ = world_->CreateObject("StopMenu");
    stopMenu_->SetActive(false);
    auto* pause = world_->CreateObject("PauseButton")->AddComponent<Button>();
    pause->onClick.AddListener([this] {
      controller_->Stop();
      stopMenu_->SetActive(true);
    });
    auto* resume = world_->CreateObject("Resume", stopMenu_)->AddComponent<Button>();
    resume->onClick.AddListener([this] {
      controller_->Resume();
      stopMenu_->SetActive(false);
    });
    auto* back = world_->CreateObject("Back")->AddComponent<BackKeyPause>();
    back->PauseButton = pause;
    back->ResumeButton = resume;
    back->StopMenu = stopMenu_;
    Frame();
  }
  // Events pushed now reach the world in the next frame, as the system's would.
  void Frame() {
    ASSERT_TRUE(window_->PumpEvents());
    world_->Step(1.0f / 60);
  }
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  static void Key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    Push(e);
    e.type = SDL_KEYUP;
    Push(e);
  }
  static void Focus(bool gained) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    Push(e);
  }
  static void FingerDown(SDL_FingerID id) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = e.tfinger.y = 0.5f;
    Push(e);
  }
  bool paused() const { return stopMenu_->activeSelf() && world_->time().timeScale == 0; }

  GameController* controller_ = nullptr;
  GameObject* stopMenu_ = nullptr;
};

TEST_F(WindowEvents, EscapeAndTheBackButtonPauseAndResume) {
  for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_AC_BACK}) {
    SCOPED_TRACE(SDL_GetKeyName(key));
    Key(key);
    Frame();
    EXPECT_TRUE(paused());
    Key(key);
    Frame();
    EXPECT_FALSE(paused());
    EXPECT_EQ(world_->time().timeScale, 1);
  }
}

TEST_F(WindowEvents, LosingFocusPausesTheGameAndTheSoundAndLiftsEveryFinger) {
  auto* touch = world_->GetSystem<TouchInput>();
  FingerDown(11);
  FingerDown(12);
  Frame();
  ASSERT_EQ(touch->touchCount(), 2);
  Focus(false);
  Frame();
  EXPECT_FALSE(window_->focused());
  EXPECT_TRUE(paused());
  EXPECT_TRUE(world_->GetSystem<AudioSystem>()->paused());
  for (const Touch& t : touch->touches()) EXPECT_EQ(t.phase, TouchPhase::Canceled);
  Frame();
  EXPECT_EQ(touch->touchCount(), 0);

  // Coming back brings the sound back; the game waits on its pause screen for the player.
  Focus(true);
  Frame();
  EXPECT_TRUE(window_->focused());
  EXPECT_FALSE(world_->GetSystem<AudioSystem>()->paused());
  EXPECT_TRUE(paused());
  // Losing focus again while paused leaves it paused.
  Focus(false);
  Frame();
  Focus(true);
  Frame();
  EXPECT_TRUE(paused());
}

// Held across a turn of the phone or a new window size, a finger would go on at another
// place of the picture: the window lets go of every finger, and the game goes on.
TEST_F(WindowEvents, TurningOrResizingTheScreenLiftsEveryFingerWithoutPausing) {
  struct Case {
    const char* what;
    SDL_Event event;
    bool lifts;
  };
  SDL_Event turned{}, resized{}, sameSize{};
  turned.type = SDL_DISPLAYEVENT;
  turned.display.event = SDL_DISPLAYEVENT_ORIENTATION;
  turned.display.data1 = SDL_ORIENTATION_LANDSCAPE_FLIPPED;
  resized.type = sameSize.type = SDL_WINDOWEVENT;
  resized.window.event = sameSize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  resized.window.data1 = 640;
  resized.window.data2 = 360;
  SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &sameSize.window.data1, &sameSize.window.data2);
  const Case cases[] = {{"turned half round", turned, true},
                        {"resized", resized, true},
                        {"told its own size again", sameSize, false}};
  auto* touch = world_->GetSystem<TouchInput>();
  SDL_FingerID finger = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SDL_FingerID held = ++finger;
    FingerDown(held);
    Frame();
    ASSERT_EQ(touch->touchCount(), 1);
    Push(c.event);
    Frame();
    ASSERT_EQ(touch->touchCount(), 1);
    EXPECT_EQ(touch->touches()[0].phase == TouchPhase::Canceled, c.lifts);
    EXPECT_FALSE(paused());
    // A lifted finger moving on is nobody's until it is put down again.
    SDL_Event moved{};
    moved.type = SDL_FINGERMOTION;
    moved.tfinger.touchId = 1;
    moved.tfinger.fingerId = held;
    moved.tfinger.x = moved.tfinger.y = 0.7f;
    Push(moved);
    Frame();
    EXPECT_EQ(touch->touchCount(), c.lifts ? 0 : 1);
    if (!c.lifts) {
      SDL_Event up = moved;
      up.type = SDL_FINGERUP;
      Push(up);
      Frame();
      Frame();
    }
    ASSERT_EQ(touch->touchCount(), 0);
  }
}

TEST_F(WindowEvents, APhoneWindowGivesTheScreenItsMillimetresAndMargins) {
  const DisplayProfile& d = window_->display();
  ASSERT_TRUE(d.phone);
  const Screen& screen = *world_->GetSystem<Screen>();
  EXPECT_GT(screen.pixelsPerMm(), 0);
  EXPECT_EQ(screen.pixelsPerMm(), d.pixelsPerMm);
  // Landscape: the notch margins are left and right.
  Rect safe = screen.safeArea();
  EXPECT_NEAR(safe.x, d.sideMarginPx(), 1e-3f);
  EXPECT_NEAR(safe.y, d.endMarginPx(), 1e-3f);
  EXPECT_NEAR(safe.width, window_->drawableWidth() - 2 * d.sideMarginPx(), 1e-3f);
}

}  // namespace
}  // namespace ash
