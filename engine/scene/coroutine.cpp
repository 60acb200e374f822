/*
 * Records in a coroutine's promise what each co_await waits for, and frees chains of nested tasks.
 * Each await_transform() returns suspend_always, so the sequence stops there, and the wait kind
 * with the value stored beside it tells when it is due.
 */
#include "engine/scene/coroutine.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"

#include <exception>

namespace engine {

void Task::promise_type::unhandled_exception() {
    // A sequence must never take the game down: log and end it.
    try {
        // Rethrowing is valid because the language calls this function inside a handler for the
        // exception.
        throw;
    } catch (const std::exception& e) {
        log::error("COROUTINE", std::string("sequence ended by an exception: ") + e.what());
    } catch (...) {
        log::error("COROUTINE", "sequence ended by an unknown exception");
    }
}

std::suspend_always Task::promise_type::await_transform(WaitForSeconds w) {
    World* world = World::current();
    wait = WaitKind::Seconds;
    // An absolute time: awaiting 1 second at game time 12.5 stores 13.5.
    wakeAt = (world ? world->time().time : 0.0) + double(w.seconds);
    return {};
}

std::suspend_always Task::promise_type::await_transform(WaitForSecondsRealtime w) {
    World* world = World::current();
    wait = WaitKind::Realtime;
    wakeAt = (world ? world->time().realtime : 0.0) + double(w.seconds);
    return {};
}

std::suspend_always Task::promise_type::await_transform(NextFrame) {
    World* world = World::current();
    wait = WaitKind::Frame;
    frame = world ? world->time().frameCount : 0;
    return {};
}

std::suspend_always Task::promise_type::await_transform(WaitUntil w) {
    wait = WaitKind::Until;
    until = std::move(w.condition);
    return {};
}

std::suspend_always Task::promise_type::await_transform(Task&& inner) {
    wait = WaitKind::Child;
    // The inner Task gives up its frame, which destroy() on the outer one then frees.
    child = inner.release();
    if (child) child.promise().parent = Handle::from_promise(*this);
    return {};
}

void Task::destroy() {
    if (!handle_) return;
    // Inner tasks are owned by their parent's frame chain.
    Handle h = handle_;
    while (h) {
        // Read first, since the promise lives inside the frame being destroyed.
        Handle c = h.promise().child;
        h.destroy();
        h = c;
    }
    handle_ = {};
}

} // namespace engine
