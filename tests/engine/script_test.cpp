// Player scripts: the parser's good and bad lines, and a flow on a small screen (a button that
// opens a panel, a button behind it that must not be pressable, a label that changes) played
// through the real input path with the test helper.
#include "engine/physics/box_collider.h"
#include "engine/platform/replay.h"
#include "engine/platform/script.h"
#include "engine/scene/registry.h"
#include "engine/storage/prefs.h"
#include "engine/ui/text.h"
#include "tests/support/game_binary.h"
#include "tests/support/sandbox_test.h"
#include "tests/support/script_world.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;

namespace {

using Kind = ScriptStep::Kind;

TEST(ScriptParser, ReadsGoodLinesAndNamesTheLineOfABadOne) {
    // Rows give the compared fields in full, so each row also checks that the parser leaves at
    // their defaults the ones its step does not use. wait-scene and wait-active without a time get
    // 10 seconds.
    struct Good { const char* line; Kind kind; const char* name; const char* text; Value arg; float x, y, seconds; };
    const Good good[] = {
        {"wait 1.5", Kind::Wait, "", "", {}, 0, 0, 1.5f},
        {"wait-scene garage2", Kind::WaitScene, "garage2", "", {}, 0, 0, 10},
        {"wait-scene universal4 3   # the race", Kind::WaitScene, "universal4", "", {}, 0, 0, 3},
        {"wait-active Canvas/PlayerLose 300", Kind::WaitActive, "Canvas/PlayerLose", "", {}, 0, 0, 300},
        {"wait-active Pause", Kind::WaitActive, "Pause", "", {}, 0, 0, 10},
        {"press OnBtnNext", Kind::Press, "OnBtnNext", "", {}, 0, 0, 0},
        {"press OnBtnSelect 2", Kind::Press, "OnBtnSelect", "", 2, 0, 0, 0},
        {"press OnBtnVolume 0.5", Kind::Press, "OnBtnVolume", "", 0.5f, 0, 0, 0},
        {"press OnBtnPart true", Kind::Press, "OnBtnPart", "", true, 0, 0, 0},
        {R"(press OnBtnLink "say \"hi\" # not a comment")", Kind::Press, "OnBtnLink", "", std::string("say \"hi\" # not a comment"), 0, 0, 0},
        {"  tap 640 -20.5", Kind::Tap, "", "", {}, 640, -20.5f, 0},
        {"drag Car -200 0 0.75", Kind::Drag, "Car", "", {}, -200, 0, 0.75f},
        {"hold Up 2", Kind::Hold, "Up", "", {}, 0, 0, 2},
        {"expect-text Canvas/Money \"12 500\"", Kind::ExpectText, "Canvas/Money", "12 500", {}, 0, 0, 0},
        {"expect-text Title Garage", Kind::ExpectText, "Title", "Garage", {}, 0, 0, 0},
        {"expect-pref Learned absent", Kind::ExpectPref, "Learned", "absent", {}, 0, 0, 0},
        {"expect-pref Name \"\"", Kind::ExpectPref, "Name", "", {}, 0, 0, 0},
        {"screenshot \"/tmp/a b.png\"", Kind::Screenshot, "/tmp/a b.png", "", {}, 0, 0, 0},
    };
    for (const Good& g : good) {
        Script s;
        std::string error;
        ASSERT_TRUE(parseScript(std::string("# a comment\n\n") + g.line + "\n", "t.txt", s, error)) << g.line << ": " << error;
        // This has to stop the test on a mismatch, as steps[0] is read next.
        ASSERT_EQ(s.steps.size(), 1u) << g.line;
        const ScriptStep& step = s.steps[0];
        EXPECT_EQ(step.kind, g.kind) << g.line;
        EXPECT_EQ(step.line, 3) << g.line;
        EXPECT_EQ(step.name, g.name) << g.line;
        EXPECT_EQ(step.text, g.text) << g.line;
        EXPECT_EQ(step.argument, g.arg) << g.line;
        EXPECT_EQ(step.x, g.x) << g.line;
        EXPECT_EQ(step.y, g.y) << g.line;
        EXPECT_EQ(step.seconds, g.seconds) << g.line;
    }
    {
        // These steps carry fields the table has no column for. The source text kept for messages
        // ends before the comment and the spaces in front of it.
        Script s;
        std::string error;
        ASSERT_TRUE(parseScript("key Escape  # back\nkey Space\nautopilot off\nexpect-pref Name absent\nexpect-pref Name \"absent\"", "t", s, error));
        EXPECT_EQ(s.steps[0].key, Key::Back);
        EXPECT_EQ(s.steps[0].source, "key Escape");
        EXPECT_EQ(s.steps[1].key, Key::Fire);
        EXPECT_FALSE(s.steps[2].on);
        // The bare word and the quoted one give the same text, so this flag alone tells "the key
        // must not exist" from "the key holds the string absent".
        EXPECT_TRUE(s.steps[3].absent);
        EXPECT_FALSE(s.steps[4].absent) << "a quoted \"absent\" is a string";
    }
    {
        // if-active is a prefix and not a kind of its own: the step keeps the kind, name and
        // argument of what follows, with the path beside them. The next line must start with no
        // condition.
        Script s;
        std::string error;
        ASSERT_TRUE(parseScript("if-active Ads/Screen press OnBtnClose 2\nwait 1", "t", s, error)) << error;
        EXPECT_EQ(s.steps[0].kind, Kind::Press);
        EXPECT_EQ(s.steps[0].onlyIfActive, "Ads/Screen");
        EXPECT_EQ(s.steps[0].name, "OnBtnClose");
        EXPECT_EQ(s.steps[0].argument, Value(2));
        EXPECT_EQ(s.steps[1].onlyIfActive, "");
    }

    struct Bad { const char* text; const char* error; };
    // Each error is a part of the message. Rows that start with t.txt:N also pin the line number,
    // such as 2 for the bad tap under a comment line; the others pin the wording only.
    const Bad bad[] = {
        {"jump 3", "t.txt:1: unknown step 'jump'"},
        {"wait", "t.txt:1: missing argument: wait S"},
        {"wait 1 2", "t.txt:1: too many arguments"},
        {"wait soon", "t.txt:1: 'soon' is not a number of seconds"},
        {"wait -1", "'-1' is not a number of seconds"},
        {"wait nan", "'nan' is not a number of seconds"},
        {"wait 1e999", "is not a number of seconds"},
        {"# fine\ntap 10", "t.txt:2: missing argument: tap X Y"},
        {"tap 10 ten", "'ten' is not a number"},
        {"drag Car 1 2", "missing argument: drag TARGET DX DY S"},
        {"press OnBtnBuy maybe", "'maybe' is not an int, a float, true/false or a quoted text"},
        {"press \"OnBtnBuy\"", "a method name is a bare word"},
        {"expect-text Label \"open", "t.txt:1: a quoted text is left open"},
        {"key Enter", "unknown key 'Enter'"},
        {"hold Up", "missing argument: hold NAME S"},
        {"autopilot maybe", "autopilot takes on or off"},
        {"expect-scene", "missing argument: expect-scene NAME"},
        {"wait 1\nwait 2\n\"press\" x", "t.txt:3: a step begins with its name"},
        {"if-active Panel", "missing argument: if-active PATH STEP"},
        {"if-active Panel \"press\"", "if-active takes one step after its PATH"},
        {"if-active A if-active B wait 1", "if-active takes one step after its PATH"},
        {"if-active Panel jump", "unknown step 'jump'"},
        {"if-active Panel wait soon", "'soon' is not a number of seconds"},
    };
    for (const Bad& b : bad) {
        Script s;
        std::string error;
        EXPECT_FALSE(parseScript(b.text, "t.txt", s, error)) << b.text;
        EXPECT_NE(error.find(b.error), std::string::npos) << b.text << " gave: " << error;
    }

    Script s;
    std::string error;
    // A file that cannot be read fails through the same error string as a bad line, with the path
    // in place of a line number.
    EXPECT_FALSE(loadScript("/nonexistent/flow.txt", s, error));
    EXPECT_NE(error.find("/nonexistent/flow.txt: cannot read"), std::string::npos) << error;
}

// The screen's handlers: the panel opens and closes (Escape closes it too), the button behind
// it counts its presses on the label, the pick buttons store their argument.
class FlowScreen : public Component {
public:
    // The scene gives both references as paths, /Canvas/Panel and /Canvas/Label, under the names
    // registered in describe.
    Ref<GameObject> panel;
    Ref<GameObject> label;
    // Lives in the component, so a newly loaded scene counts from zero. It is raised before it is
    // shown: the first press reads "behind 1".
    int behind = 0;
    void OnBtnOpen() { panel->setActive(true); }
    void OnBtnClose() { panel->setActive(false); }
    void OnBtnBehind() { label->getComponent<Text>()->text = "behind " + std::to_string(++behind); }
    // The scene makes this button not interactable, so "unlocked" on the label would mean a press
    // got through.
    void OnBtnLocked() { label->getComponent<Text>()->text = "unlocked"; }
    // The key stays absent until a pick button is pressed, which the expect-pref steps rely on.
    void OnBtnPick(int n) { Prefs::setInt("Picked", n); }
    void update() override {
        // This runs on the Screen object, which stays active while the panel is hidden. With the
        // panel already closed the key does nothing.
        if (world().input().pressed[size_t(Key::Back)] && panel->activeSelf()) OnBtnClose();
    }
    // These strings are the names the scene file uses: the fields of the FlowScreen entry and the
    // "method" of each button. Renaming one here means renaming it in the scene and in the scripts
    // too.
    static void describe(TypeBuilder<FlowScreen>& t) {
        t.field("panel", &FlowScreen::panel).field("label", &FlowScreen::label)
         .method("OnBtnOpen", &FlowScreen::OnBtnOpen).method("OnBtnClose", &FlowScreen::OnBtnClose)
         .method("OnBtnBehind", &FlowScreen::OnBtnBehind).method("OnBtnLocked", &FlowScreen::OnBtnLocked)
         .method("OnBtnPick", &FlowScreen::OnBtnPick);
    }
};
ENGINE_COMPONENT(FlowScreen)

// A crate the pointer can drag: stores how far the pointer moved between down and up.
class DragProbe : public Component {
public:
    // Held in window pixels, not canvas points, so the same scripted drag gives a larger
    // difference in a larger window.
    Vec2 down{0};
    int drags = 0;
    void onMouseDown() override { down = world().input().pointer; }
    void onMouseDrag() override { ++drags; }
    // Only the sideways distance is kept. Rounding matters because the pointer is a float: 99.99
    // becomes 100, where a plain cast would give 99.
    void onMouseUp() override { Prefs::setInt("DragX", int(std::lround(world().input().pointer.x - down.x))); }
    static void describe(TypeBuilder<DragProbe>&) {}
};
ENGINE_COMPONENT(DragProbe)

// A button with its lower-left corner at (x, y) canvas units (y up), 300×120.
std::string button(const std::string& name, int x, int y, const std::string& fields) {
    // The fields text is pasted in raw after a comma, so it must hold at least one valid JSON
    // member, and the name must need no escaping. With anchors and pivot at the lower-left corner
    // the centre is (x + 150, y + 60): Behind at (100, 450) has its centre at (250, 510) from the
    // bottom, which is 250 210 in a script, where y runs down from the top of a 720 high canvas.
    return R"({"name": ")" + name + R"(", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
         "anchoredPosition": [)" + std::to_string(x) + ", " + std::to_string(y) + R"(], "sizeDelta": [300, 120]},
        {"type": "Image"}, {"type": "Button", "target": "/Screen", )" + fields + "}]}";
}

// The crate sits at the middle of the view, where no widget is while the panel is closed.
const std::string kFlowScene = R"({"objects": [
    {"name": "Screen", "components": [{"type": "FlowScreen", "panel": "/Canvas/Panel", "label": "/Canvas/Label"}]},
    {"name": "Camera", "tag": "MainCamera", "position": [0, 1, -10], "components": [{"type": "Camera"}]},
    {"name": "Crate", "position": [0, 1, 0], "components": [{"type": "BoxCollider", "size": [2, 2, 2]}, {"type": "DragProbe"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Label", "components": [{"type": "RectTransform", "anchoredPosition": [0, 300], "sizeDelta": [600, 60]},
                                         {"type": "Text", "text": "ready"}]},
        {"name": "Pair", "children": [{"name": "En", "active": false, "components": [{"type": "Text", "text": "Hello"}]},
                                      {"name": "Ru", "components": [{"type": "Text", "text": "Привет"}]}]},
        )" + button("Behind", 100, 450, R"("method": "OnBtnBehind")") + R"(,
        )" + button("Open", 100, 100, R"("method": "OnBtnOpen")") + R"(,
        )" + button("Locked", 880, 450, R"("method": "OnBtnLocked", "interactable": false)") + R"(,
        )" + button("Pick1", 880, 100, R"("method": "OnBtnPick", "argument": 1)") + R"(,
        )" + button("Pick2", 880, 250, R"("method": "OnBtnPick", "argument": 2)") + R"(,
        {"name": "Panel", "active": false, "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "Image", "color": "#000000c0"}],
         "children": [)" + button("Close", 490, 100, R"("method": "OnBtnClose")") + R"(]}
    ]}
]})";

class ScriptFlowTest : public test_support::SandboxTest {
protected:
    ScriptFlowTest() : SandboxTest("script") {}
    void SetUp() override {
        SandboxTest::SetUp();
        // A fatal failure in the base only leaves the base's own SetUp, so it has to be asked for
        // here before dir_ is used.
        if (HasFatalFailure()) return;
        std::filesystem::create_directories(dir_ + "/res/scenes");
        test_support::writeBytes(dir_ + "/res/scenes/flow.json", kFlowScene);
        // Scenes are then found by their bare name: "flow" is res/scenes/flow.json under the
        // test's own directory.
        resources::setRoot(dir_ + "/res");
    }
    std::string label(test_support::ScriptWorld& run) {
        // A missing label gives a text that matches no expectation, so the comparison fails with
        // something readable instead of a null pointer being followed.
        GameObject* go = run.world().find("Canvas/Label");
        return go ? go->getComponent<Text>()->text : "(none)";
    }
};

TEST_F(ScriptFlowTest, PlaysTheScreenThroughTheRealInputPath) {
    // At 1280×720 and at a phone's 2340×1080, where the canvas is 1.5 pixels a point and wider
    // than the reference: the crate's drag of 100 points is 150 pixels there.
    struct Size { int w, h; const char* dragX; };
    for (const Size& size : {Size{1280, 720, "100"}, Size{2340, 1080, "150"}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        // Each size gets a world of its own, so the press count starts over and the same script
        // expects "behind 1" again.
        test_support::ScriptWorld run(size.w, size.h);
        // Script coordinates are points of the 1280×720 reference at both sizes. The open panel
        // fills the canvas, so the first tap at 250 210 leaves the count at 1, and the same tap
        // after Escape makes it 2. The button is 300×120 and a drag starts at its centre: 300
        // points up or down ends well outside the 60 to its edge, while 20 and 10 stay inside and
        // click.
        ASSERT_TRUE(run.play("flow", R"(
            wait-scene flow
            expect-scene flow
            expect-inactive Panel
            expect-text Label ready
            # a label held twice, once per language: the shown one
            expect-text Pair Привет
            # a step for what may or may not be shown: skipped while the panel is closed
            if-active Panel press OnBtnClose
            press OnBtnBehind
            expect-text Canvas/Label "behind 1"
            press OnBtnOpen
            if-active Panel press OnBtnClose
            expect-inactive Panel
            press OnBtnOpen
            wait-active Panel 0.5
            expect-active Canvas/Panel
            # where the button behind is, under the panel now: the panel takes the tap
            tap 250 210
            expect-text Label "behind 1"
            key Escape
            expect-inactive Panel
            tap 250 210
            expect-text Label "behind 2"
            press OnBtnPick 2
            expect-pref Picked 2
            expect-pref Never absent
            drag Crate 100 0 0.25
            expect-pref DragX )" + std::string(size.dragX) + R"(
            # a finger sliding off a button lets go without a click; one that stays on it clicks
            drag OnBtnBehind 0 300 0.2
            expect-text Label "behind 2"
            drag OnBtnBehind 20 10 0.2
            expect-text Label "behind 3"
            wait 0.5
            screenshot /nonexistent/dir/skipped.png
        )"));
        EXPECT_EQ(label(run), "behind 3");
        // A quarter second at 60 frames a second is about 15 frames, so 10 drag calls leave some
        // room while still ruling out a single jump to the end point.
        EXPECT_GE(run.world().find("Crate")->getComponent<DragProbe>()->drags, 10) << "moved over a quarter second";
        // The script has passed although its last step names a directory that is not there, and
        // that step must leave no file behind.
        EXPECT_FALSE(std::filesystem::exists("/nonexistent/dir/skipped.png"));
    }
}

// A tap lands where the UI put the widget at every window shape: on a small button anchored to
// the middle, off-centre (a stretched reference canvas misses it at 4:3, 1:1 and 19.5:9).
TEST_F(ScriptFlowTest, TapsMapThroughTheCanvasAtEveryWindowShape) {
    // The pivot and anchors of Small are left at their defaults, which put its centre at the
    // anchored position from the middle of the canvas. Panel is a bare object that only gives the
    // Screen's reference something to point at.
    test_support::writeBytes(dir_ + "/res/scenes/taps.json", R"({"objects": [
        {"name": "Screen", "components": [{"type": "FlowScreen", "panel": "/Canvas/Panel", "label": "/Canvas/Label"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Label", "components": [{"type": "Text", "text": "ready"}]},
            {"name": "Panel", "active": false},
            {"name": "Small", "components": [
                {"type": "RectTransform", "anchoredPosition": [480, -120], "sizeDelta": [100, 60]},
                {"type": "Image"}, {"type": "Button", "target": "/Screen", "method": "OnBtnBehind"}]}]}]})");
    struct Size { int w, h; };
    // On the reference the button covers 1070 to 1170 across and 450 to 510 down. The tap at 1160
    // 505 is inside by 10 and 5 points, so a small error in the mapping would lose it; the one at
    // 1120 530 is 20 below the edge and must leave the count at 2.
    for (const Size& size : {Size{1280, 720}, Size{1024, 768}, Size{1024, 1024}, Size{2340, 1080}, Size{1080, 2340}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        test_support::ScriptWorld run(size.w, size.h);
        // The button's centre is 480 right of and 120 below the middle: 1120 480 on the reference.
        ASSERT_TRUE(run.play("taps", R"(
            tap 1120 480
            expect-text Label "behind 1"
            tap 1160 505
            expect-text Label "behind 2"
            tap 1120 530
            expect-text Label "behind 2"
        )")) << run.error();
    }
}

TEST_F(ScriptFlowTest, AFailedStepNamesItsLineAndWhatWasThere) {
    // Each error is a part of the message. A press without an argument matches both pick buttons
    // and is refused as ambiguous, while the argument 3 matches neither. The list of active
    // buttons leaves out Locked, which is not interactable, and Close, whose panel is inactive.
    // The row that finds Picked absent stands before the one that stores it.
    struct Case { const char* script; const char* error; };
    const Case cases[] = {
        {"press OnBtnOpen\npress OnBtnBehind",
         "script: flow:2: press OnBtnBehind: the button Canvas/Behind bound to OnBtnBehind is covered by Canvas/Panel at 250 210"},
        {"press OnBtnLocked", "the button Canvas/Locked bound to OnBtnLocked is not interactable"},
        {"press OnBtnMissing",
         "flow:1: press OnBtnMissing: no active button bound to OnBtnMissing; active buttons: OnBtnBehind, OnBtnOpen, OnBtnPick 1, OnBtnPick 2"},
        {"press OnBtnClose", "no active button bound to OnBtnClose"},
        {"press OnBtnPick", "2 buttons bound to OnBtnPick can be pressed: Canvas/Pick1 Canvas/Pick2"},
        {"press OnBtnPick 3", "no active button bound to OnBtnPick 3;"},
        {"expect-text Label nope", "flow:1: expect-text Label nope: the text is \"ready\""},
        {"expect-active Panel", "Canvas/Panel is inactive"},
        {"expect-active Nothing", "no object Nothing"},
        {"expect-scene garage2", "the scene is flow"},
        {"expect-pref Picked 1", "the key is absent"},
        {"press OnBtnPick 1\nexpect-pref Picked 1.5", "the key holds the int 1"},
        {"wait 0.25\nwait-scene elsewhere 0.5", "flow:2: wait-scene elsewhere 0.5: scene elsewhere not reached within 0.5 s; the scene is flow"},
        {"wait-active Panel 0.5", "flow:1: wait-active Panel 0.5: Canvas/Panel is still inactive after 0.5 s"},
        {"wait-active Nothing 0.1", "wait-active Nothing 0.1: no object Nothing after 0.1 s"},
        {"press OnBtnOpen\ndrag Crate 10 0 0.1", "Crate is covered by Canvas/Panel at 640 360"},
        {"autopilot on", "this game has no autopilot"},
    };
    for (const Case& c : cases) {
        // A new world for each row keeps an opened panel or a changed label from reaching the next
        // one.
        test_support::ScriptWorld run;
        EXPECT_FALSE(run.play("flow", c.script)) << c.script;
        // A step that fails while playing has its own status, apart from the one for a line that
        // does not parse, checked below.
        EXPECT_EQ(run.status(), kRunScriptFailed) << c.script;
        EXPECT_NE(run.error().find(c.error), std::string::npos) << c.script << "\n gave: " << run.error();
    }
    test_support::ScriptWorld run;
    // The first line is good and could run for a second, so a frame count of zero shows that the
    // whole script is parsed before any of it is played.
    EXPECT_FALSE(run.play("flow", "wait 1\nfly away"));
    EXPECT_EQ(run.status(), kRunBadInput);
    EXPECT_EQ(run.world().time().frameCount, 0) << "a bad line stops the script before its first frame";
}

TEST_F(ScriptFlowTest, RecordedPointerInputReplaysToTheSameResult) {
    struct Outcome {
        std::string label;
        int picked, dragX, drags;
        bool panel;
        long long frames;
        // The defaulted comparison covers every member, so one added later is compared as well.
        // The frame count is among them: the replay must also last exactly as long.
        bool operator==(const Outcome&) const = default;
    };
    // Reads the stored keys as well as the world, so it has to be called before the keys are
    // deleted. The -1 stands for a key that was not stored and differs from the 1 and -150 the
    // script leads to.
    auto outcome = [&](test_support::ScriptWorld& run) {
        return Outcome{label(run), Prefs::getInt("Picked", -1), Prefs::getInt("DragX", -1),
                       run.world().find("Crate")->getComponent<DragProbe>()->drags,
                       run.world().find("Canvas/Panel") != nullptr, run.world().time().frameCount};
    };

    // Declared before the world whose hook holds a reference to it, so it is destroyed after that
    // world.
    InputRecorder recorder;
    test_support::ScriptWorld played;
    // Input is captured under the frame number just before the frame runs. The replay applies it
    // from the same hook under the same number, so each event meets the same state of the scene.
    played.beforeFrame = [&](World& w) { recorder.capture(w.time().frameCount, w.input()); };
    ASSERT_TRUE(played.play("flow", R"(
        press OnBtnBehind
        press OnBtnOpen
        tap 250 210
        key Escape
        tap 250 210
        press OnBtnPick 1
        drag Crate -150 40 0.3
        press OnBtnOpen
        wait 0.2
    )"));
    const Outcome recorded = outcome(played);
    // Makes sure there is something to compare: the press counts once, the tap on the open panel
    // does not, and the tap after Escape counts again.
    ASSERT_EQ(recorded.label, "behind 2");
    ASSERT_TRUE(recorder.save(dir_ + "/input.txt"));
    // Without this the values left by the first run would make the comparison pass even if the
    // replay pressed and dragged nothing.
    Prefs::deleteAll();

    // The replaying world gets no scripted input: only the recording moves it.
    InputReplay replay;
    ASSERT_TRUE(replay.load(dir_ + "/input.txt"));
    test_support::ScriptWorld replayed;
    replayed.beforeFrame = [&](World& w) { replay.apply(w.time().frameCount, w.input()); };
    // The wait only keeps the world running for as many frames as were recorded, at 60 a second:
    // 90 frames become "wait 1.500000".
    ASSERT_TRUE(replayed.play("flow", "wait " + std::to_string(double(recorded.frames) / 60.0)));
    EXPECT_EQ(outcome(replayed), recorded) << "label " << outcome(replayed).label << ", drag " << outcome(replayed).dragX;
}

} // namespace

namespace {

using test_support::runGame;

TEST(ScriptRun, ExitStatusSaysHowTheScriptEnded) {
    const std::string dir = test_support::makeTempDir("script-run");
    // With an empty path the files below would be written to the root of the file system.
    ASSERT_FALSE(dir.empty());
    // $F in an expected message stands for the script's path, known only at run time. A script
    // that ends well gives 0, a step that fails or is cut off by --seconds gives 3, and a script
    // that cannot be read or parsed gives 2; only in the last case has nothing run.
    struct Case { const char* script; const char* extra; int status; const char* err; bool ran; };
    const Case cases[] = {
        {"wait-scene fixture\nexpect-active Empty\n# done\nwait 0.5\n", "", 0, "", true},
        {"wait 0.1\nexpect-active Nothing\nwait 1\n", "", 3, "script: $F:2: expect-active Nothing: no object Nothing\n", true},
        {"wait 5\n", "--seconds 1", 3, "script: $F:1: wait 5: the run stopped after 60 frames, before the script ended\n", true},
        {"wait 1\njump\n", "", 2, "script: $F:2: unknown step 'jump'\n", false},
        {"expect-text Title \"open\n", "", 2, "script: $F:1: a quoted text is left open\n", false},
    };
    for (const Case& c : cases) {
        // Every case overwrites the same file, so the runs have to follow one another.
        const std::string file = dir + "/flow.txt";
        test_support::writeBytes(file, c.script);
        const test_support::GameRun r = runGame(dir, std::string("--scene fixture --script ") + file + " " + c.extra);
        EXPECT_EQ(r.status, c.status) << c.script << r.err;
        std::string want = c.err;
        // Only the first $F is replaced, which is enough as no expected message has more than one.
        // The empty message of the passing case has none and stays empty.
        if (size_t at = want.find("$F"); at != std::string::npos) want.replace(at, 2, file);
        // The script's own line is the only one of its kind on stderr.
        std::string scriptLines;
        // Each turn moves on to the end of the line just taken, so a second "script: " within one
        // line is not collected twice. If the last line has no newline, the position becomes npos
        // and the next search ends the loop.
        for (size_t at = 0; (at = r.err.find("script: ", at)) != std::string::npos; at = r.err.find('\n', at))
            scriptLines += r.err.substr(at, r.err.find('\n', at) - at + 1);
        EXPECT_EQ(scriptLines, want) << c.script;
        if (c.ran) {
            EXPECT_NE(r.out.find(" scene=fixture\n"), std::string::npos) << "the summary names the scene at exit: " << r.out;
        } else {
            EXPECT_EQ(r.out.find("run: "), std::string::npos) << "nothing ran: " << r.out;
            EXPECT_EQ(r.err.find("SCENE"), std::string::npos) << "no scene loaded: " << r.err;
        }
    }
    // A script file that is not there counts as bad input, like a bad line.
    EXPECT_EQ(runGame(dir, "--scene fixture --script " + dir + "/missing.txt").status, 2);
    std::filesystem::remove_all(dir);
}

TEST(ScriptRun, SizeSetsTheOffscreenPicture) {
    const std::string dir = test_support::makeTempDir("script-size");
    ASSERT_FALSE(dir.empty());
    test_support::writeBytes(dir + "/shot.txt", "wait 0.1\nscreenshot " + dir + "/shot.png\n");
    // Offscreen, so there is a picture (no --headless there).
    const std::string cmd = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ") + ONCOMING_BINARY +
                            " --scene render_fixture --size 480x222 --script " + dir + "/shot.txt --data-dir " + dir + "/data > /dev/null 2>&1";
    // The result is a wait status and not the exit code, so it has to be seen to be a normal exit
    // before the code is taken from it.
    const int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0);
    const std::string png = test_support::readBytes(dir + "/shot.png");
    // A PNG starts with 8 bytes of signature and 8 of chunk length and type; the width follows at
    // byte 16 and the height at byte 20, so 24 bytes are needed for the reads below.
    ASSERT_GE(png.size(), 24u) << "the script wrote its screenshot";
    auto be32 = [&](size_t at) {
        // PNG numbers have their high byte first. The cast to uint8_t keeps bytes from 0x80 up
        // from turning negative: 480 is stored as 00 00 01 E0, and a sign-extended E0 would set
        // all the higher bits.
        return (unsigned(uint8_t(png[at])) << 24) | (unsigned(uint8_t(png[at + 1])) << 16) | (unsigned(uint8_t(png[at + 2])) << 8) | unsigned(uint8_t(png[at + 3]));
    };
    EXPECT_EQ(be32(16), 480u);
    EXPECT_EQ(be32(20), 222u);
    // A size needs exactly two positive numbers within the limit; anything else is bad input and
    // not a reason to fall back to a default size.
    for (const char* bad : {"480", "480x", "x222", "0x222", "480x222x1", "-480x222", "99999x10"})
        EXPECT_EQ(runGame(dir, std::string("--scene fixture --seconds 0.1 --size ") + bad).status, 2) << bad;
    std::filesystem::remove_all(dir);
}

} // namespace
