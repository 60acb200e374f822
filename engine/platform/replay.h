#pragma once
// Recorded input: one line per frame that differs, "frame held-bits pressed-bits tiltX steer
// throttle brake", and one line per pointer event, "frame pointer press|drag|release x y id"
// in window pixels of the window named by the "size W H" line (a replay in a window of another
// size scales the points).
#include "engine/input/input_state.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

struct RecordedInput {
    unsigned held = 0;
    unsigned pressed = 0;
    float tiltX = 0;
    float steer = 0;
    float throttle = 0;
    float brake = 0;
};

class InputReplay {
public:
    bool load(const std::string& path);
    bool loaded() const { return loaded_; }
    // The window the replay plays in, pixels (default 1280×720).
    void setWindow(int width, int height) { window_ = Vec2(float(width), float(height)); }
    // Overwrites the devices' state with the recording for this frame (the last recorded
    // state holds until the next line); the frame's pointer events are the recorded ones.
    void apply(long long frame, InputState& input) const;
private:
    struct PointerState {
        std::vector<PointerEvent> events;   // this frame's
        Vec2 pointer{0};                    // the mouse after them
        bool down = false;
    };
    std::map<long long, RecordedInput> frames_;
    std::map<long long, PointerState> pointer_;
    Vec2 recorded_{1280, 720}, window_{1280, 720};
    bool loaded_ = false;
};

class InputRecorder {
public:
    void setWindow(int width, int height) { window_ = Vec2(float(width), float(height)); }
    void capture(long long frame, const InputState& input);
    bool save(const std::string& path) const;
private:
    std::map<long long, RecordedInput> frames_;
    std::map<long long, std::vector<PointerEvent>> pointer_;
    RecordedInput last_;
    bool any_ = false;
    bool mouseDown_ = false;
    Vec2 window_{1280, 720};
};

} // namespace engine
