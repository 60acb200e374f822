// The tutorial's steps with the real input controller: what counts in which step, the freezes,
// the crash ending and "Learned" on leaving. Times are game time, stepped frame by frame.
#include "engine/scene/loader.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/storage/prefs.h"
#include "game/modes/tutorial.h"
#include "game/modes/tutorial_mode.h"
#include "game/race/input_controller.h"
#include "tests/support/sandbox_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace game {
namespace {

std::string panel(const std::string& name, const std::string& children = "") {
    return R"({"name": ")" + name + R"(", "active": false, "children": [)" + children + "]}";
}
std::string variants() { return panel("ForTilt") + "," + panel("ForButtons") + "," + panel("ForKeys"); }

const std::string kScene = R"({"objects": [
    {"name": "MAIN", "tag": "MAIN", "components": [{"type": "InputController"}]},
    {"name": "Mode", "tag": "Mode", "components": [{"type": "TutorialMode"}]},
    {"name": "Tutorial", "active": false, "components": [{"type": "Tutorial",
        "hints": ["/Tutorial/H0", "/Tutorial/H1", "/Tutorial/H2", "/Tutorial/H3", "/Tutorial/H4"],
        "arrowLeft": "/Tutorial/ArrowLeft", "arrowRight": "/Tutorial/ArrowRight",
        "rewards": ["/Tutorial/R0", "/Tutorial/R1", "/Tutorial/R2"],
        "btnToGarage": "/Tutorial/Btn", "brokenGlass": "/Tutorial/Glass", "background": "/Tutorial/Back"}],
     "children": [)" + panel("H0") + "," + panel("H1", variants()) + "," + panel("H2", variants()) + "," +
                          panel("H3", variants()) + "," + panel("H4") + "," + panel("ArrowLeft") + "," +
                          panel("ArrowRight") + "," + panel("R0") + "," + panel("R1") + "," + panel("R2") + "," +
                          panel("Btn") + "," + panel("Glass") + "," + panel("Back") + R"(]}
]})";

enum class Act { GasDown, GasUp, BrakeDown, BrakeUp, Tilt, NoTilt };
struct Input { float at; Act act; float tilt = 0; };   // `at`: seconds of frames since the start

// What the tutorial went through: each change of step with the game time and the time scale.
struct Change { Tutorial::Step step; double gameTime; float timeScale; };

class TutorialTest : public test_support::SandboxTest {
protected:
    static constexpr float kDt = 1.0f / 60;
    TutorialTest() : SandboxTest("tutorial") {}

    void SetUp() override {
        SandboxTest::SetUp();
        if (HasFatalFailure()) return;
        const std::string root = dir_ + "/assets";
        std::filesystem::create_directories(root + "/scenes");
        test_support::writeBytes(root + "/scenes/tutorial.json", kScene);
        test_support::writeBytes(root + "/scenes/garage2.json", R"({"objects": []})");
        engine::resources::setRoot(root);
        engine::loader::clearTemplateCache();
        fresh();
    }
    // A new world on the tutorial scene, nothing stored: the first run.
    void fresh() {
        engine::Prefs::deleteAll();
        world_ = std::make_unique<engine::World>();
        ASSERT_TRUE(world().loadSceneNow("tutorial"));
        input = world().findWithTag("MAIN")->getComponent<InputController>();
        world().input().hasAccelerometer = true;   // a phone, tilt steering
    }
    void TearDown() override {
        world_.reset();
        engine::loader::clearTemplateCache();
        SandboxTest::TearDown();
    }

    engine::World& world() { return *world_; }
    Tutorial& tutorial() { return *world().findObjectOfType<TutorialMode>()->tutorial.get(); }
    bool shown(const std::string& child) {
        const engine::Transform* t = tutorial().transform().find(child);
        return t && t->gameObject().activeInHierarchy();
    }

    // Runs `seconds` of frames, applying the inputs at their moments, and records every change
    // of step. The steering is read every frame, as the player's car does.
    std::vector<Change> play(float seconds, std::vector<Input> inputs) {
        std::vector<Change> changes;
        Tutorial::Step last = Tutorial::Step::Zero;
        float clock = 0;
        size_t next = 0;
        for (int f = 0; f < int(std::lround(seconds / kDt)); ++f, clock += kDt) {
            engine::InputState& in = world().input();
            for (; next < inputs.size() && inputs[next].at <= clock + 1e-4f; ++next) {
                const Input& i = inputs[next];
                if (i.act == Act::GasDown || i.act == Act::GasUp) in.held[size_t(engine::Key::Up)] = i.act == Act::GasDown;
                if (i.act == Act::BrakeDown || i.act == Act::BrakeUp)
                    in.held[size_t(engine::Key::Down)] = i.act == Act::BrakeDown;
                if (i.act == Act::Tilt || i.act == Act::NoTilt) in.acceleration.x = i.tilt;
            }
            world().frame(kDt);
            input->SteerValue();
            if (tutorial().curStep != last) {
                last = tutorial().curStep;
                changes.push_back({last, world().time().time, world().timeScale()});
            }
        }
        return changes;
    }

    std::unique_ptr<engine::World> world_;
    InputController* input = nullptr;
};

using Step = Tutorial::Step;

// The whole run: each step reached at its game time, inputs out of their step ignored.
TEST_F(TutorialTest, EachStepCountsOnlyItsOwnInputAndWaitsInGameTime) {
    struct Case {
        const char* name;
        std::vector<Input> inputs;
    };
    const float tiltBelowDeadZone = 0.02f, tilt = 0.3f;
    const Case cases[] = {
        {"every input in its step",
         {{4.0f, Act::GasDown}, {4.3f, Act::GasUp}, {8.0f, Act::BrakeDown}, {8.2f, Act::BrakeUp},
          {13.0f, Act::Tilt, tilt}, {13.1f, Act::NoTilt}}},
        {"inputs in the waits do nothing; a release counts like a press",
         {{1.5f, Act::GasDown}, {2.0f, Act::BrakeDown}, {2.2f, Act::Tilt, tilt}, {2.4f, Act::BrakeUp},
          {2.6f, Act::NoTilt},
          // held through the greeting and into the accelerate hint: only the release counts
          {4.0f, Act::GasUp},
          // the brake wait: gas and steering do nothing
          {4.5f, Act::GasDown}, {4.8f, Act::GasUp}, {5.0f, Act::Tilt, tilt}, {5.5f, Act::NoTilt},
          {8.0f, Act::BrakeDown}, {8.2f, Act::BrakeUp},
          // the steer wait: pedals do nothing; a tilt inside the dead zone does not steer
          {9.0f, Act::GasDown}, {9.2f, Act::GasUp}, {9.5f, Act::BrakeDown}, {9.7f, Act::BrakeUp},
          {12.2f, Act::Tilt, tiltBelowDeadZone}, {12.6f, Act::GasDown}, {12.8f, Act::GasUp},
          {13.0f, Act::Tilt, tilt}, {13.1f, Act::NoTilt}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        if (HasFatalFailure()) return;
        const std::vector<Change> got = play(46, c.inputs);
        // Greeting at 1 s; the accelerate hint 2.5 s later, frozen; brake 3 s after the
        // accelerate input, frozen; steering 4 s after the brake, all but stopped; free driving.
        const std::vector<Change> want = {
            {Step::Hi, 1.0, 1}, {Step::Accel, 3.5, 0}, {Step::Zero, 3.5, 1}, {Step::Brake, 6.5, 0},
            {Step::Zero, 6.5, 1}, {Step::Handling, 10.5, Tutorial::kSteerTimeScale}, {Step::Zero, 10.5, 1},
        };
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].step, want[i].step);
            EXPECT_NEAR(got[i].gameTime, want[i].gameTime, 2 * kDt);
            EXPECT_FLOAT_EQ(got[i].timeScale, want[i].timeScale);
        }
        // 29 s after steering: the closing hint, then the frozen closing screen.
        EXPECT_TRUE(shown("H4"));
        EXPECT_TRUE(shown("Btn"));
        EXPECT_TRUE(shown("Back"));
        EXPECT_FALSE(shown("Glass"));
        EXPECT_EQ(world().timeScale(), 0);
        EXPECT_NEAR(world().time().time, 10.5 + 29, 2 * kDt);
    }
}

TEST_F(TutorialTest, TheHintsAndPopupsOfEachStepAndTheFreezesHoldStill) {
    play(3.6f, {});
    EXPECT_TRUE(shown("H1"));
    EXPECT_TRUE(shown("ArrowRight"));
    EXPECT_FALSE(shown("H0"));
    // Frozen: ten seconds of frames move no game time and change nothing.
    const double frozenAt = world().time().time;
    play(10, {});
    EXPECT_EQ(world().time().time, frozenAt);
    EXPECT_EQ(tutorial().curStep, Step::Accel);
    play(0.5f, {{0, Act::GasDown}});
    EXPECT_FALSE(shown("H1"));
    EXPECT_FALSE(shown("ArrowRight"));
    EXPECT_TRUE(shown("R0"));
    play(3.1f, {{0, Act::GasUp}});  // the release comes in the wait and does nothing
    EXPECT_FALSE(shown("R0"));
    EXPECT_TRUE(shown("H2"));
    EXPECT_TRUE(shown("ArrowLeft"));
    EXPECT_EQ(world().timeScale(), 0);
    play(4.5f, {{0, Act::BrakeDown}});
    EXPECT_TRUE(shown("H3"));
    EXPECT_EQ(world().timeScale(), Tutorial::kSteerTimeScale);
    // All but stopped: game time creeps, the next step waits.
    const double creepAt = world().time().time;
    play(5, {});
    EXPECT_GT(world().time().time, creepAt);
    EXPECT_LT(world().time().time, creepAt + 0.01);
    EXPECT_EQ(tutorial().curStep, Step::Handling);
}

TEST_F(TutorialTest, TheHintsFitTheControls) {
    struct Case { bool sensor; int inputType; const char* shows; };
    const Case cases[] = {{true, 0, "ForTilt"}, {true, 1, "ForButtons"}, {false, 0, "ForKeys"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        fresh();
        if (HasFatalFailure()) return;
        world().input().hasAccelerometer = c.sensor;
        input->InputType(c.inputType);
        play(3.6f, {});
        for (const char* v : {"ForTilt", "ForButtons", "ForKeys"})
            EXPECT_EQ(shown(std::string("H1/") + v), std::string(v) == c.shows) << v;
    }
}

TEST_F(TutorialTest, ACrashEndsItAtAnyMomentAndLeavingStoresLearned) {
    play(14, {{4.0f, Act::GasDown}, {4.3f, Act::GasUp}, {8.0f, Act::BrakeDown}, {13.0f, Act::Tilt, 0.3f}});
    ASSERT_EQ(tutorial().curStep, Step::Zero);   // driving freely
    // As the race controller ends a run in the tutorial: frozen first, then the closing screen.
    world().setTimeScale(0);
    tutorial().ShowFinished();
    EXPECT_TRUE(shown("H4"));
    EXPECT_TRUE(shown("Glass"));
    EXPECT_TRUE(shown("Btn"));
    EXPECT_TRUE(shown("Back"));
    EXPECT_EQ(world().timeScale(), 0);
    EXPECT_EQ(tutorial().curStep, Step::Zero);
    EXPECT_FALSE(engine::Prefs::hasKey("Learned"));

    tutorial().OnBtnToGarage();
    EXPECT_EQ(engine::Prefs::getInt("Learned"), 1);
    EXPECT_EQ(world().timeScale(), 1);
    world().frame(kDt);
    EXPECT_EQ(world().activeSceneName(), "garage2");
}

} // namespace
} // namespace game
