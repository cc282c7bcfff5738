// Timed routines: C++20 coroutines that suspend with `co_await Wait::Frame()`,
// `Wait::PhysicsStep()`, `Wait::Seconds(s)` (scaled time) or `Wait::RealSeconds(s)`, and may
// `co_await` another Routine to run it to its end. A Routine does nothing until a component
// starts it (Component::StartRoutine), which runs its first steps inside that call.
#pragma once

#include <exception>
#include <utility>

#include "engine/core/coroutine.h"

namespace engine {

struct RoutineEntry;

enum class WaitKind { Frame, PhysicsStep, Seconds, RealSeconds };

class Routine {
 public:
  struct promise_type;
  using HandleType = coro::coroutine_handle<promise_type>;

  // The hand-overs between a routine and the one it awaits go through the scheduler's
  // resume loop (a trampoline: the awaiter records what runs next and returns), never a
  // coroutine handle returned from await_suspend, which compilers lower to guaranteed tail
  // calls that some WebAssembly engines do not have.
  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(HandleType finished) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    RoutineEntry* entry = nullptr;          // the scheduler's record of the routine tree
    coro::coroutine_handle<> continuation;  // the routine awaiting this one, if any
    std::exception_ptr error;

    Routine get_return_object() { return Routine(HandleType::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };

  // Awaiting a routine runs it inside the awaiting one; its error propagates to the awaiter.
  struct Awaiter {
    HandleType child;
    bool await_ready() const noexcept { return !child || child.done(); }
    bool await_suspend(HandleType parent) noexcept;
    void await_resume() const;
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  Awaiter operator co_await() && noexcept { return Awaiter{handle_}; }
  bool Valid() const { return static_cast<bool>(handle_); }
  // Hands the coroutine frame to the scheduler.
  HandleType Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(HandleType handle) : handle_(handle) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  HandleType handle_;
};

namespace Wait {
struct Awaiter {
  WaitKind kind;
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::HandleType routine) const;
  void await_resume() const noexcept {}
};
inline Awaiter Frame() { return {WaitKind::Frame, 0}; }
inline Awaiter PhysicsStep() { return {WaitKind::PhysicsStep, 0}; }
inline Awaiter Seconds(double seconds) { return {WaitKind::Seconds, seconds}; }
inline Awaiter RealSeconds(double seconds) { return {WaitKind::RealSeconds, seconds}; }
}  // namespace Wait

}  // namespace engine
