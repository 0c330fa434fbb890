// Timed routines as C++20 coroutines. A routine runs synchronously until its first co_await, then
// the world resumes it when its wait is over:
//
//     engine::Routine Fade() {
//         co_await engine::Wait::Seconds(0.5f);       // game time: stalls while the time scale is 0
//         co_await engine::Wait::RealSeconds(0.3f);   // real time: ignores the time scale
//         co_await engine::Wait::NextFrame();
//         co_await engine::Wait::Until([this] { return ready; });
//     }
//
// Any wait, even of zero seconds, resumes in a later frame. A routine belongs to the component that
// started it and is ended (its frame destroyed, never resumed) when that component is destroyed.
// Write routines as member functions or free functions taking their inputs by value: a lambda's
// captures die with the lambda object, before the routine resumes.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind { None, GameSeconds, RealSeconds, NextFrame, Condition };

struct WaitRequest {
    WaitKind kind = WaitKind::None;
    float seconds = 0.0f;
    std::function<bool()> condition;
};

class Routine {
  public:
    struct promise_type {
        WaitRequest wait;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    // Hands the coroutine frame over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }
    bool Valid() const { return static_cast<bool>(handle_); }

  private:
    void Destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// The awaitable every wait is made of: it records what the routine waits for in its promise.
struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(request); }
    void await_resume() const noexcept {}
};

struct Wait {
    static WaitAwaiter Seconds(float s) { return {{WaitKind::GameSeconds, s, {}}}; }
    static WaitAwaiter RealSeconds(float s) { return {{WaitKind::RealSeconds, s, {}}}; }
    static WaitAwaiter NextFrame() { return {{WaitKind::NextFrame, 0.0f, {}}}; }
    // Checked once per frame; the routine resumes in the first later frame in which it holds.
    static WaitAwaiter Until(std::function<bool()> condition) {
        return {{WaitKind::Condition, 0.0f, std::move(condition)}};
    }
    static WaitAwaiter While(std::function<bool()> condition) {
        return Until([c = std::move(condition)] { return !c(); });
    }
};

// Names a running routine so that it can be stopped.
struct RoutineHandle {
    std::uint64_t id = 0;
    bool IsNone() const { return id == 0; }
    bool operator==(const RoutineHandle&) const = default;
};

}  // namespace engine
