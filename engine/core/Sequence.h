#pragma once
#include <coroutine>
#include <exception>
#include <utility>

namespace ash {

// A timed sequence: a coroutine that the World's scheduler steps across frames.
//   Sequence Patrol() { for (;;) { ...; co_await Wait(2.0f); co_await NextFrame(); } }
// It starts suspended; Behaviour::StartSequence names it and runs its first step.
class Sequence {
 public:
  enum class Suspend { None, Seconds, Frame };

  struct promise_type {
    Suspend suspend = Suspend::None;
    float seconds = 0;
    std::exception_ptr error;

    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Sequence() {
    if (handle_) handle_.destroy();
  }

  Handle Release() { return std::exchange(handle_, {}); }
  explicit operator bool() const { return bool(handle_); }

 private:
  Handle handle_;
};

// co_await Wait(s): resumes on the first frame on which s scaled seconds have passed
// (never in the frame it started waiting). Stands still at time scale 0.
struct Wait {
  explicit Wait(float s) : seconds(s) {}  // also for Wait(x), which clang 14 takes for no aggregate
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept {
    h.promise().suspend = Sequence::Suspend::Seconds;
    h.promise().seconds = seconds;
  }
  void await_resume() const noexcept {}
};

// co_await NextFrame(): resumes in the next frame's sequence pass.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept { h.promise().suspend = Sequence::Suspend::Frame; }
  void await_resume() const noexcept {}
};

}  // namespace ash
