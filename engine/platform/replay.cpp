/*
 * Turns per-frame device input into a text recording and plays it back. On the recording side,
 * capture stores a frame's state only when it differs from the last one stored, keeps pointer
 * events apart, and save merges both maps into lines in frame order. On the playing side, load
 * parses those lines into two maps and apply looks up the latest entry at or before the asked
 * frame. Both sides need setWindow for a window that is not 1280×720, since points are stored in
 * pixels.
 */
#include "engine/platform/replay.h"

#include "engine/core/log.h"
#include "engine/storage/files.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <iomanip>
#include <sstream>

namespace engine {

namespace {
// Key k becomes bit k, so keys 0 and 2 held give 1 + 4 = 5. The masks are unsigned, which limits
// Key::Count to the bits of that type.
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
// Floats are compared exactly: the smallest change of an axis counts as a new state and gets its
// own line.
bool same(const RecordedInput& a, const RecordedInput& b) {
    return a.held == b.held && a.pressed == b.pressed && a.tiltX == b.tiltX && a.steer == b.steer && a.throttle == b.throttle && a.brake == b.brake;
}

// Must stay the inverse of typeOf, since save writes these words and load reads them back.
const char* typeName(PointerEvent::Type t) {
    switch (t) {
    case PointerEvent::Type::Press: return "press";
    case PointerEvent::Type::Drag: return "drag";
    default: return "release";
    }
}

bool typeOf(const std::string& name, PointerEvent::Type& out) {
    if (name == "press") out = PointerEvent::Type::Press;
    else if (name == "drag") out = PointerEvent::Type::Drag;
    else if (name == "release") out = PointerEvent::Type::Release;
    else return false;
    return true;
}
} // namespace

bool InputReplay::load(const std::string& path) {
    auto text = files::read(path);
    if (!text) { log::error("REPLAY", "cannot read " + path); return false; }
    std::istringstream in(*text);
    std::string line;
    int lineNo = 0;
    std::map<long long, std::vector<PointerEvent>> events;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        auto bad = [&] {
            log::error("REPLAY", path + ":" + std::to_string(lineNo) + ": bad line");
            return false;
        };
        // The first two words only tell which kind of line this is; sscanf then parses the line
        // from its start.
        std::istringstream words(line);
        std::string first, second;
        words >> first >> second;
        if (first == "size") {
            float w = 0, h = 0;
            // Written as !(w >= 1) so that a NaN is refused too; apply divides by this size.
            if (std::sscanf(line.c_str(), "size %f %f", &w, &h) != 2 || !(w >= 1) || !(h >= 1)) return bad();
            recorded_ = Vec2(w, h);
            continue;
        }
        long long frame;
        if (second == "pointer") {
            // Room for the 15 characters that %15s allows plus the terminator.
            char type[16] = {};
            PointerEvent e;
            if (std::sscanf(line.c_str(), "%lld pointer %15s %f %f %d", &frame, type, &e.position.x, &e.position.y, &e.id) != 5 ||
                !typeOf(type, e.type))
                return bad();
            events[frame].push_back(e);
            continue;
        }
        RecordedInput r;
        if (std::sscanf(line.c_str(), "%lld %u %u %f %f %f %f", &frame, &r.held, &r.pressed, &r.tiltX, &r.steer, &r.throttle, &r.brake) != 7)
            return bad();
        frames_[frame] = r;
    }
    // The mouse's state after each frame's events, so a replay can set it for any frame.
    Vec2 pointer(0);
    bool down = false;
    // Pointer id 0 is the mouse. With a press in frame 10 and a release in frame 14, entry 10 says
    // down and entry 14 says up, so frame 12, which falls back to entry 10, still has the button
    // held.
    for (auto& [frame, list] : events) {
        for (const PointerEvent& e : list)
            if (e.id == 0) {
                pointer = e.position;
                down = e.type != PointerEvent::Type::Release;
            }
        pointer_[frame] = PointerState{std::move(list), pointer, down};
    }
    loaded_ = true;
    return true;
}

void InputReplay::apply(long long frame, InputState& input) const {
    // Only recorded pointer events reach the game during a replay.
    input.eventCount = 0;
    // A 1280×720 recording played in a 640×360 window scales by 0.5, so the point (100, 200) lands
    // on (50, 100).
    const Vec2 scale = window_ / recorded_;
    auto p = pointer_.upper_bound(frame);
    if (p == pointer_.begin()) {
        input.pointerDown = false;
    } else {
        --p;
        // Events fire only on their own frame; later frames take just the position and button
        // state from this entry.
        if (p->first == frame)
            for (const PointerEvent& e : p->second.events) input.addEvent(e.type, e.position * scale, e.id);
        input.pointer = p->second.pointer * scale;
        input.pointerDown = p->second.down;
    }

    // upper_bound finds the first entry after the frame, so one step back is the state in force:
    // with lines for frames 3 and 8, frame 5 uses 3. Before the first line the keys and axes are
    // left as they were.
    auto it = frames_.upper_bound(frame);
    if (it == frames_.begin()) return;
    --it;
    const RecordedInput& r = it->second;
    for (size_t k = 0; k < size_t(Key::Count); ++k) {
        input.held[k] = (r.held >> k) & 1u;
        // A press lasts one frame, so unlike held it must not carry over to the frames that have
        // no line.
        input.pressed[k] = it->first == frame && ((r.pressed >> k) & 1u);
    }
    input.acceleration.x = r.tiltX;
    input.steerAxis = r.steer;
    input.throttleAxis = r.throttle;
    input.brakeAxis = r.brake;
}

void InputRecorder::capture(long long frame, const InputState& input) {
    std::vector<PointerEvent> events(input.events.begin(), input.events.begin() + std::min<int>(input.eventCount, int(input.events.size())));
    bool mouseEvent = false;
    for (const PointerEvent& e : events)
        if (e.id == 0) {
            mouseEvent = true;
            mouseDown_ = e.type != PointerEvent::Type::Release;
        }
    // A mouse state changed without an event (the UI treats it as a press or release there).
    if (!mouseEvent && input.pointerDown != mouseDown_) {
        events.push_back({input.pointerDown ? PointerEvent::Type::Press : PointerEvent::Type::Release, input.pointer, 0});
        mouseDown_ = input.pointerDown;
    }
    if (!events.empty()) pointer_[frame] = std::move(events);

    RecordedInput r = fromState(input);
    // Without any_, a first frame with nothing held would equal the default last_ and be dropped.
    if (any_ && same(r, last_)) return;
    frames_[frame] = r;
    last_ = r;
    any_ = true;
}

bool InputRecorder::save(const std::string& path) const {
    std::ostringstream out;
    // Nine digits read back to the same float, so a replay steers exactly as recorded.
    out << std::setprecision(9);
    out << "# frame held pressed tiltX steer throttle brake\n"
        << "# frame pointer press|drag|release x y id (window pixels)\n"
        << "size " << window_.x << ' ' << window_.y << '\n';
    // The iterator is shared by all calls of the lambda, so each event is written once. Events in
    // frames 4 and 7 with states in 5 and 7 come out as event 4, state 5, state 7, event 7.
    auto p = pointer_.begin();
    auto pointerLinesBefore = [&](long long end) {
        for (; p != pointer_.end() && p->first < end; ++p)
            for (const PointerEvent& e : p->second)
                out << p->first << " pointer " << typeName(e.type) << ' ' << e.position.x << ' ' << e.position.y << ' ' << e.id << '\n';
    };
    for (auto& [f, r] : frames_) {
        pointerLinesBefore(f);
        out << f << ' ' << r.held << ' ' << r.pressed << ' ' << r.tiltX << ' ' << r.steer << ' ' << r.throttle << ' ' << r.brake << '\n';
    }
    // Writes the events that are not earlier than the last state line.
    pointerLinesBefore(LLONG_MAX);
    return files::writeAtomic(path, out.str());
}

} // namespace engine
