#pragma once
// Plays a player script on a headless world inside the test process, so a flow test is a
// short script plus checks of what it changed. Taps and keys take the game's real input path
// (pointer events, UI hit test, physics ray), exactly as `oncoming --script FILE` does.
//
// Use it inside a SandboxTest (its own data folder and empty preferences):
//
//   test_support::ScriptWorld run;            // 1280×720; ScriptWorld run(2340, 1080) for a phone
//   ASSERT_TRUE(run.play("garage2", R"(
//       press OnBtnPlay
//       wait-scene selection
//   )"));
//   EXPECT_EQ(engine::Prefs::getInt("SelectedCarIndex"), 2);
//   EXPECT_TRUE(run.world().find("Canvas/Title"));
//
// play() fails with the script's own message ("script: flow:3: press OnBtnPlay: ..."), so a
// failed step reads in the test output as it would on the command line. A second play()
// without a scene goes on where the first stopped.
#include "engine/platform/platform.h"
#include "engine/platform/runner.h"
#include "engine/platform/script_player.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace test_support {

class ScriptWorld {
public:
    explicit ScriptWorld(int width = 1280, int height = 720) : platform_(engine::makeHeadlessPlatform(width, height)) {
        world_.setPlatform(platform_.get());
    }

    // On a platform of the test's own: an offscreen window (test_support::makeOffscreenPlatform)
    // draws every frame, so a test can read the picture back from platform().
    explicit ScriptWorld(std::unique_ptr<engine::Platform> platform) : platform_(std::move(platform)) {
        world_.setPlatform(platform_.get());
    }

    engine::World& world() { return world_; }
    engine::Platform& platform() { return *platform_; }

    // Before each frame, after the script wrote its input (a recorder, a replay, a check).
    std::function<void(engine::World&)> beforeFrame;
    // The script's `autopilot on|off` (none by default: the step then fails).
    engine::ScriptPlayer::Hooks hooks;
    // A safety stop: a script still running after this many frames fails.
    long long maxFrames = 60 * 600;
    // The script's name in its messages ("flow:3: ...").
    std::string name = "flow";

    // Loads `scene` (none: stay in the current one) and plays `script` to its end.
    ::testing::AssertionResult play(const std::string& scene, const std::string& script) {
        status_ = engine::kRunOk;
        error_.clear();
        engine::Script parsed;
        if (!engine::parseScript(script, name, parsed, error_)) {
            status_ = engine::kRunBadInput;
            error_ = "script: " + error_;
            return ::testing::AssertionFailure() << error_;
        }
        if (!scene.empty() && !world_.loadSceneNow(scene)) {
            status_ = engine::kRunFailed;
            error_ = "scene " + scene + " did not load";
            return ::testing::AssertionFailure() << error_;
        }
        engine::ScriptPlayer player(std::move(parsed), hooks);
        for (long long frames = 0; player.running(); ++frames) {
            if (frames >= maxFrames) {
                player.stop("still running after " + std::to_string(frames) + " frames");
                break;
            }
            world_.input().beginFrame();
            player.beforeFrame(world_);
            if (!player.running()) break;
            if (beforeFrame) beforeFrame(world_);
            world_.frame(kFrame);
            player.afterFrame(world_);
        }
        if (player.failed()) {
            status_ = engine::kRunScriptFailed;
            error_ = player.error();
            return ::testing::AssertionFailure() << error_;
        }
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult play(const std::string& script) { return play("", script); }

    // Of the last play(): the run status (0, 2 a bad line, 3 a failed step) and its message.
    int status() const { return status_; }
    const std::string& error() const { return error_; }

    static constexpr float kFrame = 1.0f / 60.0f;

private:
    std::unique_ptr<engine::Platform> platform_;
    engine::World world_;
    int status_ = engine::kRunOk;
    std::string error_;
};

} // namespace test_support
