#include "engine/platform/replay.h"

#include "engine/core/log.h"
#include "engine/storage/files.h"

#include <cstdio>
#include <sstream>

namespace engine {

namespace {
RecordedInput fromState(const InputState& in) {
    RecordedInput r;
    for (size_t k = 0; k < size_t(Key::Count); ++k) {
        if (in.held[k]) r.held |= 1u << k;
        if (in.pressed[k]) r.pressed |= 1u << k;
    }
    r.tiltX = in.acceleration.x;
    r.steer = in.steerAxis;
    r.throttle = in.throttleAxis;
    r.brake = in.brakeAxis;
    return r;
}
bool same(const RecordedInput& a, const RecordedInput& b) {
    return a.held == b.held && a.pressed == b.pressed && a.tiltX == b.tiltX && a.steer == b.steer && a.throttle == b.throttle && a.brake == b.brake;
}
} // namespace

bool InputReplay::load(const std::string& path) {
    auto text = files::read(path);
    if (!text) { log::error("REPLAY", "cannot read " + path); return false; }
    std::istringstream in(*text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        long long frame;
        RecordedInput r;
        if (std::sscanf(line.c_str(), "%lld %u %u %f %f %f %f", &frame, &r.held, &r.pressed, &r.tiltX, &r.steer, &r.throttle, &r.brake) != 7) {
            log::error("REPLAY", path + ":" + std::to_string(lineNo) + ": bad line");
            return false;
        }
        frames_[frame] = r;
    }
    loaded_ = true;
    return true;
}

void InputReplay::apply(long long frame, InputState& input) const {
    auto it = frames_.upper_bound(frame);
    if (it == frames_.begin()) return;
    --it;
    const RecordedInput& r = it->second;
    for (size_t k = 0; k < size_t(Key::Count); ++k) {
        input.held[k] = (r.held >> k) & 1u;
        input.pressed[k] = it->first == frame && ((r.pressed >> k) & 1u);
    }
    input.acceleration.x = r.tiltX;
    input.steerAxis = r.steer;
    input.throttleAxis = r.throttle;
    input.brakeAxis = r.brake;
}

void InputRecorder::capture(long long frame, const InputState& input) {
    RecordedInput r = fromState(input);
    if (any_ && same(r, last_)) return;
    frames_[frame] = r;
    last_ = r;
    any_ = true;
}

bool InputRecorder::save(const std::string& path) const {
    std::ostringstream out;
    out << "# frame held pressed tiltX steer throttle brake\n";
    for (auto& [f, r] : frames_)
        out << f << ' ' << r.held << ' ' << r.pressed << ' ' << r.tiltX << ' ' << r.steer << ' ' << r.throttle << ' ' << r.brake << '\n';
    return files::writeAtomic(path, out.str());
}

} // namespace engine
