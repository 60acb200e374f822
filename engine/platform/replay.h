#pragma once
// Recorded input: one line per frame that differs, "frame held-bits tiltX steer throttle brake".
#include "engine/input/input_state.h"

#include <map>
#include <string>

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
    // Overwrites the devices' state with the recording for this frame (the last recorded
    // state holds until the next line).
    void apply(long long frame, InputState& input) const;
private:
    std::map<long long, RecordedInput> frames_;
    bool loaded_ = false;
};

class InputRecorder {
public:
    void capture(long long frame, const InputState& input);
    bool save(const std::string& path) const;
private:
    std::map<long long, RecordedInput> frames_;
    RecordedInput last_;
    bool any_ = false;
};

} // namespace engine
