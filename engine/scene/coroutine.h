#pragma once
// Timed sequences: C++ coroutines owned by a component and resumed by the world between
// frames, in game time.
//
//   engine::Task Crash() {
//       glass->setActive(true);
//       co_await engine::WaitForSeconds{1.0f};   // game time: stands still while paused
//       glass->setActive(false);
//   }
//   startCoroutine(Crash());
//
// A sequence may await another Task; the inner one runs to its end first.
#include <coroutine>
#include <functional>
#include <utility>

namespace engine {

struct WaitForSeconds { float seconds; };          // game time
struct WaitForSecondsRealtime { float seconds; };  // unscaled time
struct NextFrame {};
struct WaitUntil { std::function<bool()> condition; };

class Task {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind { None, Seconds, Realtime, Frame, Until, Child };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double wakeAt = 0;            // game or real time, by kind
        long long frame = 0;          // frame of the suspension (NextFrame)
        std::function<bool()> until;
        Handle child;                 // an awaited inner Task
        Handle parent;

        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(WaitForSecondsRealtime w);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitUntil w);
        std::suspend_always await_transform(Task&& inner);
    };

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) { destroy(); handle_ = std::exchange(o.handle_, {}); }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { destroy(); }

    Handle release() { return std::exchange(handle_, {}); }
    bool valid() const { return bool(handle_); }

private:
    void destroy();
    Handle handle_;
};

} // namespace engine
