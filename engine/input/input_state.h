#pragma once
// The state of the input devices for one frame, filled by the platform backend
// (SDL events) or by a test / the autopilot / a replay in headless runs.
#include "engine/core/math.h"

#include <array>

namespace engine {

enum class Key { Left, Right, Up, Down, Back, Camera, Fire, Pause, Count };

struct PointerEvent {
    enum class Type { Press, Release, Drag } type = Type::Press;
    Vec2 position{0};   // window pixels, top-left origin
    int id = 0;         // which pointer: 0 the mouse, 1.. one per finger (two thumbs on two pedals)
};

struct InputState {
    std::array<bool, size_t(Key::Count)> held{};     // held this frame
    std::array<bool, size_t(Key::Count)> pressed{};  // went down this frame
    Vec3 acceleration{0, 0, -1};   // device tilt as a phone reports it (x: −1 left .. 1 right)
    bool hasAccelerometer = false;
    float steerAxis = 0;           // game-controller stick, −1..1
    float throttleAxis = 0;        // trigger 0..1
    float brakeAxis = 0;           // trigger 0..1
    Vec2 pointer{0};               // window pixels
    bool pointerDown = false;
    // The window lost or regained the player's attention this frame (another window took the
    // focus, the window was minimised, a phone app went to the background and back).
    bool focusLost = false;
    bool focusGained = false;
    std::array<PointerEvent, 16> events{};
    int eventCount = 0;
    void addEvent(PointerEvent::Type t, Vec2 p, int id = 0) {
        if (eventCount < int(events.size())) events[size_t(eventCount++)] = {t, p, id};
    }
    void beginFrame() {
        pressed.fill(false);
        eventCount = 0;
        focusLost = focusGained = false;
    }
};

} // namespace engine
