#pragma once
// Routines: C++20 coroutines that run across frames, owned by a component.
//
//   Routine Countdown() {
//       for (int i = 3; i > 0; --i) { Show(i); co_await WaitSeconds(1.0f); }
//       co_await NextFrame();
//       co_await WaitUntil([&] { return done; });
//       co_await OtherRoutine();   // runs the nested routine to its end
//   }
//   StartRoutine(Countdown());
//
// A routine runs synchronously until its first suspension; the world resumes suspended routines once
// per frame (after the updates, with the timers). Waits use game time unless they say unscaled.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

namespace engine {

struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

class Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    // What a suspended routine waits for; checked once per frame by the world.
    struct Wait {
        enum class Kind { None, Frame, Seconds, UnscaledSeconds, Until, Child } kind = Kind::None;
        double until = 0;                 // Seconds / UnscaledSeconds: the clock value to reach
        std::function<bool()> predicate;  // Until
        Handle child;                     // Child: the nested routine being awaited
        int frame = 0;                    // frame count when the routine suspended; it resumes later
    };
    // Records the current frame in a wait (a suspension never resumes in the frame it began).
    static void StampFrame(Wait& wait) noexcept;

    struct promise_type {
        Wait wait;
        Handle parent;  // the routine awaiting this one
        bool finished = false;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            finished = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    explicit Routine(Handle h) : _h(h) {}
    Routine(Routine&& o) noexcept : _h(o._h) { o._h = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            _h = o._h;
            o._h = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    bool Done() const { return !_h || _h.promise().finished; }
    // Gives up ownership (the world's scheduler takes it).
    Handle Release() {
        Handle h = _h;
        _h = {};
        return h;
    }

    // Awaiting a routine runs it as a child: the parent resumes after the child has finished.
    bool await_ready() const noexcept { return Done(); }
    void await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
        parent.promise().wait.kind = Wait::Kind::Child;
        parent.promise().wait.child = _h;
        _h.promise().parent = parent;
    }
    // A failure inside the nested routine continues in the awaiting one (which may catch it).
    void await_resume() const {
        if (_h && _h.promise().error) std::rethrow_exception(_h.promise().error);
    }

  private:
    void Destroy() {
        if (_h) _h.destroy();
        _h = {};
    }
    Handle _h;
};

// Awaitables. Each records what the routine waits for in its promise.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait.kind = Routine::Wait::Kind::Frame;
        Routine::StampFrame(h.promise().wait);
    }
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    float seconds = 0;
    bool unscaled = false;
    explicit WaitSeconds(float s, bool unscaledTime = false) : seconds(s), unscaled(unscaledTime) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;  // reads the current world's clocks
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h) {
        h.promise().wait.kind = Routine::Wait::Kind::Until;
        h.promise().wait.predicate = predicate;
        Routine::StampFrame(h.promise().wait);
    }
    void await_resume() const noexcept {}
};

inline WaitUntil WaitWhile(std::function<bool()> p) {
    return WaitUntil([p = std::move(p)] { return !p(); });
}

}  // namespace engine
