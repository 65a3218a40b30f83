#pragma once
// Timed routines as C++20 coroutines:
//
//   Routine Jump() {
//       ...first step, runs at once inside startRoutine()...
//       co_await WaitSeconds{0.1};
//       ...runs in the first frame after 0.1 s of game time...
//   }
//
// A routine is owned by the object of the component that started it and ends with it.
// Take routine parameters BY VALUE: a reference parameter would dangle after the first
// suspension (the caller's temporaries are gone by then).
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

// Suspends a routine for this many seconds of game time (at least until the next frame).
struct WaitSeconds {
    double seconds;
};
// Suspends a routine until the next frame.
struct WaitFrame {};

class Routine {
public:
    struct promise_type {
        double wakeTime = 0.0;     // game time at which the routine may go on
        int64_t wakeFrame = 0;     // frame number from which the routine may go on
        double requestedWait = 0;  // seconds asked by the last WaitSeconds
        bool waitsSeconds = false; // the last wait was in seconds (else a frame)

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        std::suspend_always await_transform(WaitSeconds w) {
            requestedWait = w.seconds;
            waitsSeconds = true;
            return {};
        }
        std::suspend_always await_transform(WaitFrame) {
            requestedWait = 0;
            waitsSeconds = false;
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine over to the scheduler.
    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

} // namespace engine
