#pragma once
// Plays a player script on a world, frame by frame. The main loop (or a test) calls
// beforeFrame after the devices were read and afterFrame after the frame; the player writes
// the scripted keys and pointer events into the world's input state, so a scripted tap meets
// the same hit test as a finger: a button hidden, covered by a dialog or not interactable
// cannot be pressed by a script either.
#include "engine/platform/script.h"
#include "engine/scene/world.h"

#include <functional>
#include <string>

namespace engine {

class ScriptPlayer {
public:
    struct Hooks {
        // `autopilot on|off`; false with a reason when the game has none to hand over to.
        std::function<bool(World&, bool on, std::string& error)> autopilot;
    };

    explicit ScriptPlayer(Script script, Hooks hooks = {});

    // Runs the steps that take no time and writes this frame's scripted input.
    void beforeFrame(World& world);
    // Counts the frame's real time, notes a scene that has run a frame, writes a screenshot.
    void afterFrame(World& world);

    bool finished() const { return !failed_ && index_ >= script_.steps.size(); }
    bool failed() const { return failed_; }
    bool running() const { return !failed_ && !finished(); }
    // "script: FILE:LINE: STEP: what was found instead" once failed.
    const std::string& error() const { return error_; }
    // The run ended before the script did (window closed, time limit): a failure at the
    // current step.
    void stop(const std::string& why);

private:
    enum class Result { Next, Frame, Fail };
    Result advance(World& world, const ScriptStep& step);
    Result fail(const std::string& what);
    Result press(World& world, const ScriptStep& step);
    Result drag(World& world, const ScriptStep& step);
    bool findButton(World& world, const ScriptStep& step, Vec2& at, std::string& error);
    bool findCollider(World& world, const std::string& path, Vec2& at, std::string& error);
    Result expect(World& world, const ScriptStep& step);

    Script script_;
    Hooks hooks_;
    size_t index_ = 0;
    int phase_ = 0;              // how far the current step is
    double elapsed_ = 0;         // real frame time since the current step began
    Vec2 from_{0}, to_{0};       // window pixels of a tap or drag
    long long loadsBefore_ = 0;  // scene loads when the frame began
    bool sceneReached_ = false;
    bool failed_ = false;
    std::string error_;
};

} // namespace engine
