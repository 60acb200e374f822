// The scene graph's lifecycle, timed sequences, messages and instantiation.
#include "engine/core/log.h"
#include "engine/core/resources_text.h"
#include "engine/scene/loader.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace engine;

namespace {

// A function-local static gives all Probe instances one list, whichever World they live in. It
// outlives a single test, so the fixture empties it before each one.
std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

// Records every hook it receives as "<label>.<hook>".
class Probe : public Component {
public:
    // Prefixes this probe's journal entries. The tests' helper sets it after addComponent returns,
    // so a hook that runs inside that call is recorded with an empty prefix.
    std::string label;
    // The reference fields are written in JSON as path strings. The field's type decides what a
    // path yields: "Body" gives an object here, a transform in otherTransform and a component in
    // otherProbe.
    Ref<GameObject> other;
    Ref<Transform> otherTransform;
    Ref<Probe> otherProbe;
    std::vector<Ref<GameObject>> list;
    // Counts Ping, SetSpeed and Say calls together and is not reset between messages, so tests
    // compare running totals.
    int received = 0;
    float lastFloat = 0;
    std::string lastText;
    int lives = 1;      // data only: a count that cannot be negative
    float weight = 0;   // data only: any float

    void note(const char* hook) { journal().push_back(label + "." + hook); }
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("late"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }

    void Ping() { ++received; }
    void SetSpeed(float f) { lastFloat = f; ++received; }
    void Say(std::string s) { lastText = s; ++received; }
    // A coroutine with three marks: seq0 is noted as soon as it is started, seq1 once one second
    // of game time has passed, and seq2 a frame after that. The missing or present marks tell a
    // test how far it got.
    Task Sequence() {
        note("seq0");
        co_await WaitForSeconds{1.0f};
        note("seq1");
        co_await NextFrame{};
        note("seq2");
    }

    // The names given here are the keys that JSON components use and the names that sendMessage
    // and invoke look up. A key with no field here, such as "speeed", is a load error. received,
    // lastFloat and lastText are left out because they are results, not data.
    static void describe(TypeBuilder<Probe>& t) {
        t.field("label", &Probe::label)
         .field("other", &Probe::other)
         .field("otherTransform", &Probe::otherTransform)
         .field("otherProbe", &Probe::otherProbe)
         .field("list", &Probe::list)
         .field("lives", &Probe::lives, atLeast(0))
         .field("weight", &Probe::weight)
         .method("Ping", &Probe::Ping)
         .method("SetSpeed", &Probe::SetSpeed)
         .method("Say", &Probe::Say)
         .method("Sequence", &Probe::Sequence);
    }
};
// Makes the type available to the loader under the name that the JSON in these tests puts in
// "type".
ENGINE_COMPONENT(Probe)

class SceneTest : public ::testing::Test {
protected:
    // The journal is cleared here rather than in TearDown because the world member is destroyed
    // after TearDown; anything noted at that point is gone before the next test looks.
    void SetUp() override { journal().clear(); log::setQuiet(true); }
    void TearDown() override { log::setQuiet(false); }
    // Adds a probe and labels it afterwards. Tests that care about awake and enable put it on an
    // inactive object or load it from JSON, where the label is already known; the others discard
    // those first entries with take().
    Probe* probe(GameObject* go, const std::string& label) {
        auto* p = go->addComponent<Probe>();
        p->label = label;
        return p;
    }
    // Copies the journal before clearing it, so each expectation sees just what happened since the
    // previous call.
    std::vector<std::string> take() { auto j = journal(); journal().clear(); return j; }
    World world;
};

// Paths start at the object that holds the component: "." is that object, "Body/Wheel" goes down
// from Car, and "./Wheel" on Body means Body's own child. With Body at (0, 1, 0) and Wheel at (1,
// 0, 2), the wheel sits at (1, 1, 2) relative to Car.
const char* kTreeJson = R"({
  "name": "Car", "tag": "Player",
  "components": [ { "type": "Probe", "label": "root", "other": "Body/Wheel", "otherTransform": "Body",
                    "otherProbe": "Body", "list": [".", "Body"] } ],
  "children": [
    { "name": "Body", "position": [0, 1, 0],
      "components": [ { "type": "Probe", "label": "body", "other": "./Wheel" } ],
      "children": [ { "name": "Wheel", "position": [1, 0, 2] } ] }
  ]
})";

} // namespace

TEST_F(SceneTest, SceneLoadRunsEveryCreationHookBeforeAnyStartThenFramePhasesInOrder) {
    auto proto = loader::buildTemplate(kTreeJson, "test");
    ASSERT_TRUE(proto);
    world.instantiate(*proto->root, Vec3(0), Quat(1, 0, 0, 0));
    // awake and enable come as a pair per component, parent before child, and both pairs are done
    // when instantiate returns. No start is in the list yet.
    EXPECT_EQ(take(), (std::vector<std::string>{"root.awake", "root.enable", "body.awake", "body.enable"}));
    world.frame(1.0f / 60);
    // Each phase finishes for both probes before the next begins, so an update can rely on every
    // start of the same frame having run.
    EXPECT_EQ(take(), (std::vector<std::string>{"root.start", "body.start", "root.update", "body.update", "root.late", "body.late"}));
}

TEST_F(SceneTest, EnableDisableFollowTheObjectAndTheComponent) {
    GameObject* parent = world.createGameObject("Parent");
    GameObject* child = world.createGameObject("Child", &parent->transform());
    Probe* p = probe(child, "c");
    world.frame(0.016f);
    take();
    // Only the parent's own flag changes. The child becomes inactive through the hierarchy, and
    // its probe still gets its disable hook at once, without waiting for a frame.
    parent->setActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(take(), (std::vector<std::string>{"c.disable"}));
    world.frame(0.016f);
    EXPECT_TRUE(take().empty()) << "an inactive object gets no update";
    // The component is switched off while its object is already inactive, so no second disable is
    // noted. From here enable needs both conditions: an active hierarchy and an enabled component.
    p->setEnabled(false);
    parent->setActive(true);
    EXPECT_TRUE(take().empty()) << "a disabled component stays quiet when its object comes back";
    p->setEnabled(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"c.enable"}));
    // Both objects carry the default tag, and the search returns the parent, which was created
    // first.
    EXPECT_EQ(world.findWithTag("Untagged"), parent);
}

TEST_F(SceneTest, AComponentOnAnInactiveObjectAwakesWhenItIsFirstActivated) {
    GameObject* go = world.createGameObject("Sleeper");
    go->setActive(false);
    probe(go, "s");
    EXPECT_TRUE(take().empty());
    // awake was held back while the object was inactive. It runs inside setActive, directly before
    // enable, and start still waits for the next frame.
    go->setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"s.awake", "s.enable"}));
    world.frame(0.016f);
    EXPECT_EQ(take(), (std::vector<std::string>{"s.start", "s.update", "s.late"}));
}

TEST_F(SceneTest, DestroyTakesEffectAtTheEndOfTheFrameAndNullsReferences) {
    // The probe sits on the child, so the test also shows that destroying the parent takes its
    // subtree along.
    GameObject* a = world.createGameObject("A");
    GameObject* b = world.createGameObject("B", &a->transform());
    probe(b, "b");
    Ref<GameObject> refB(b);
    // This frame gets start out of the way and take() drops its entries, leaving the take-down
    // hooks alone in the next comparison.
    world.frame(0.016f);
    take();
    world.destroy(a);
    EXPECT_TRUE(refB) << "still there until the frame ends";
    world.frame(0.016f);
    // Queued objects run no hook but the two that take them down.
    EXPECT_EQ(take(), (std::vector<std::string>{"b.disable", "b.destroy"}));
    // A Ref tests false once its object is gone, so holders can check it where a raw pointer would
    // dangle.
    EXPECT_FALSE(refB);
    EXPECT_EQ(world.objectCount(), 0u);

    // A component destroyed alone goes the same way; its object stays.
    GameObject* c = world.createGameObject("C");
    Probe* pc = probe(c, "c");
    world.frame(0.016f);
    take();
    world.destroy(pc);
    world.frame(0.016f);
    EXPECT_EQ(take(), (std::vector<std::string>{"c.disable", "c.destroy"})) << "no update once queued";
    // The raw pointer pc must not be used from here on. The lookup on the object no longer finds
    // the probe, while C itself is the one object counted.
    EXPECT_EQ(c->getComponent<Probe>(), nullptr);
    EXPECT_EQ(world.objectCount(), 1u);
}

TEST_F(SceneTest, TimedSequencesUseGameTimeStandStillAtScaleZeroAndEndWithTheirObject) {
    GameObject* go = world.createGameObject("Seq");
    Probe* p = probe(go, "p");
    world.frame(0.1f);
    take();
    p->startCoroutine(p->Sequence());
    // The body runs up to its first co_await inside startCoroutine, so seq0 is there before any
    // frame.
    EXPECT_EQ(take(), (std::vector<std::string>{"p.seq0"}));
    world.setTimeScale(0);
    // Thirty frames of 0.1 s are 3 s of real time, well past the one-second wait. At scale 0 they
    // add nothing to game time.
    for (int i = 0; i < 30; ++i) world.frame(0.1f);
    auto j = take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "p.seq1"), 0) << "paused: the wait must not elapse";
    world.setTimeScale(1);
    // Nine frames bring the wait to about 0.9 s, just short of its end; the tenth below completes
    // it.
    for (int i = 0; i < 9; ++i) world.frame(0.1f);
    j = take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "p.seq1"), 0);
    world.frame(0.1f);  // 1.0 s of game time has now passed
    j = take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "p.seq1"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "p.seq2"), 0) << "NextFrame waits for the next frame";

    // A second sequence ends when its object is deactivated, not when the component is disabled.
    p->startCoroutine(p->Sequence());
    p->setEnabled(false);
    // 1.2 s is enough for the second sequence to pass its wait. The first one has already noted
    // seq1 and has just seq2 left, so the expected count is one.
    for (int i = 0; i < 12; ++i) world.frame(0.1f);
    j = take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "p.seq1"), 1) << "disabling the component keeps it running";
    p->setEnabled(true);
    p->startCoroutine(p->Sequence());
    // Off and on again with no frame between: the sequence ends at the moment of deactivation, and
    // reactivating the object does not resume it.
    go->setActive(false);
    go->setActive(true);
    for (int i = 0; i < 12; ++i) world.frame(0.1f);
    j = take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "p.seq1"), 0) << "deactivation ends it";
    // The first two sequences ran to their end and the third was stopped, so none may remain
    // registered.
    EXPECT_EQ(world.runningCoroutines(), 0u);
}

TEST_F(SceneTest, OneLongFrameCountsAsAThirdOfASecond) {
    GameObject* go = world.createGameObject("Seq");
    Probe* p = probe(go, "p");
    world.frame(0.1f);
    // Started after the 0.1 s frame, so that frame does not count towards the wait.
    p->startCoroutine(p->Sequence());
    take();
    // A hitch, or the return from the background: the game moves on by the cap, not the gap.
    world.frame(5.0f);
    // The cap applies to the unscaled delta as well, so at scale 1 both deltas are a third of a
    // second instead of 5.
    EXPECT_FLOAT_EQ(world.time().unscaledDeltaTime, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(world.deltaTime(), 1.0f / 3.0f);
    // Each frame's float delta is widened to double before adding. Writing the sum as 0.1 + 1.0 /
    // 3.0 in doubles would differ by the float rounding and miss the tight tolerance.
    EXPECT_DOUBLE_EQ(world.time().time, double(0.1f) + double(1.0f / 3.0f));
    auto j = take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "p.seq1"), 0) << "a one-second wait must not end in one frame";
}

TEST_F(SceneTest, DelayedCallsRunByNameAndCanBeCancelled) {
    GameObject* go = world.createGameObject("Inv");
    Probe* p = probe(go, "p");
    p->invoke("Ping", 0.5f);
    p->invoke("Ping", 0.5f);
    // Cancelling by name drops both pending calls. The one queued afterwards is unaffected and is
    // what isInvoking reports.
    p->cancelInvoke("Ping");
    p->invoke("Ping", 0.25f);
    EXPECT_TRUE(p->isInvoking("Ping"));
    // Two frames reach 0.2 s, short of the 0.25 s delay; the third reaches 0.3 s and the call
    // runs.
    for (int i = 0; i < 2; ++i) world.frame(0.1f);
    EXPECT_EQ(p->received, 0);
    world.frame(0.1f);
    EXPECT_EQ(p->received, 1);
    // Another second passes the 0.5 s mark of the cancelled calls. The count staying at 1 also
    // shows that invoke runs its method once and does not repeat.
    for (int i = 0; i < 10; ++i) world.frame(0.1f);
    EXPECT_EQ(p->received, 1) << "cancelled calls never run";
    EXPECT_FALSE(p->isInvoking("Ping"));
}

TEST_F(SceneTest, NamedMessagesReachEveryReceiverUpwardsAndReportMissingOnes) {
    GameObject* top = world.createGameObject("Top");
    GameObject* mid = world.createGameObject("Mid", &top->transform());
    GameObject* leaf = world.createGameObject("Leaf", &mid->transform());
    Probe* pt = probe(top, "t");
    Probe* pm1 = probe(mid, "m1");
    Probe* pm2 = probe(mid, "m2");
    // Collects log lines while the fixture keeps the log quiet, so expected errors can be checked
    // without being printed.
    log::Capture capture;

    // The three numbers are running totals after the case, so the order of the rows matters. The
    // first row reaches both probes on Mid (0, 1, 1). The second climbs from Leaf and adds one to
    // all three (1, 2, 2). The third finds nobody and leaves the totals as they were.
    struct Case { GameObject* target; bool upwards; Value arg; int top, mid1, mid2; };
    const Case cases[] = {
        {mid, false, {}, 0, 1, 1},
        {leaf, true, {}, 1, 2, 2},
        {leaf, false, {}, 1, 2, 2},  // no receiver on the leaf itself
    };
    for (const auto& c : cases) {
        if (c.upwards) c.target->sendMessageUpwards("Ping", c.arg);
        else c.target->sendMessage("Ping", c.arg);
        EXPECT_EQ(pt->received, c.top);
        EXPECT_EQ(pm1->received, c.mid1);
        EXPECT_EQ(pm2->received, c.mid2);
    }
    // Comes from the third case. The message gives the full path from the root, so same-named
    // objects can be told apart.
    EXPECT_TRUE(capture.contains("\"Ping\" has no receiver on Top/Mid/Leaf"));
    capture.clear();
    // The return value says whether anyone received the message; the option suppresses just the
    // log line, not the false result.
    EXPECT_FALSE(leaf->sendMessage("Ping", {}, SendOptions::DontRequireReceiver));
    EXPECT_TRUE(capture.lines().empty()) << "an optional receiver is not an error";

    // An inactive object hears nothing, sent to it or passed on the way up.
    mid->setActive(false);
    EXPECT_FALSE(mid->sendMessage("Ping", {}, SendOptions::DontRequireReceiver));
    // Leaf is inactive too, being below Mid, yet the climb goes on past both and Top receives it.
    // That is why the result is true and only Top's total goes from 1 to 2.
    EXPECT_TRUE(leaf->sendMessageUpwards("Ping"));
    EXPECT_EQ(pt->received, 2);
    EXPECT_EQ(pm1->received, 2);
    EXPECT_EQ(pm2->received, 2);
    mid->setActive(true);

    // The Value holds an int and is converted to the float that SetSpeed takes. Numbers are not
    // turned into text, as the Say call with 1.5f below shows.
    mid->sendMessage("SetSpeed", 3);  // an int argument reaches a float parameter
    EXPECT_FLOAT_EQ(pm1->lastFloat, 3.0f);
    mid->sendMessage("Say", std::string("hello"));
    EXPECT_EQ(pm2->lastText, "hello");
    mid->sendMessage("Say", 1.5f);
    EXPECT_TRUE(capture.contains("expects a text")) << "a wrong argument type is logged, not a crash";

    // A method returning a timed sequence starts it.
    top->sendMessage("Sequence");
    EXPECT_EQ(world.runningCoroutines(), 1u);
}

TEST_F(SceneTest, InstantiationRepointsReferencesIntoTheCopy) {
    auto proto = loader::buildTemplate(kTreeJson, "test");
    ASSERT_TRUE(proto);
    GameObject* a = world.instantiate(*proto->root, Vec3(10, 0, 0), Quat(1, 0, 0, 0));
    // The source is now a live object instead of a template. The references in a already point at
    // a's own parts, so they must be mapped again or b would share a's wheel and body.
    GameObject* b = world.instantiate(*a, Vec3(-10, 0, 0), math::euler(0, 90, 0));
    for (GameObject* copy : {a, b}) {
        Probe* root = copy->getComponent<Probe>();
        ASSERT_TRUE(root);
        EXPECT_EQ(root->other.get(), &copy->transform().find("Body/Wheel")->gameObject());
        EXPECT_EQ(root->otherTransform.get(), copy->transform().find("Body"));
        EXPECT_EQ(root->otherProbe.get(), copy->transform().find("Body")->gameObject().getComponent<Probe>());
        ASSERT_EQ(root->list.size(), 2u);
        // "." must become the copy itself, not the root it was copied from.
        EXPECT_EQ(root->list[0].get(), copy);
        EXPECT_EQ(root->list[1].get(), &copy->transform().find("Body")->gameObject());
        EXPECT_EQ(root->label, "root");
        // "./" starts at the object that holds the field.
        EXPECT_EQ(copy->transform().find("Body")->gameObject().getComponent<Probe>()->other.get(),
                  &copy->transform().find("Body/Wheel")->gameObject());
    }
    // World pose: the wheel sits at (1, 1, 2) in the car, turned 90° for b (+z turns to +x).
    Vec3 wheelB = b->transform().find("Body/Wheel")->position();
    EXPECT_NEAR(wheelB.x, -10 + 2, 1e-4);
    EXPECT_NEAR(wheelB.y, 1, 1e-4);
    EXPECT_NEAR(wheelB.z, -1, 1e-4);
}

TEST_F(SceneTest, ReparentingKeepsTheWorldPoseOrTheLocalPose) {
    GameObject* holder = world.createGameObject("Holder");
    holder->transform().setPosition(Vec3(5, 0, 0));
    holder->transform().setRotation(math::euler(0, 90, 0));
    GameObject* item = world.createGameObject("Item");
    item->transform().setPosition(Vec3(1, 2, 3));
    // true keeps the world pose, so the local pose is recomputed against the moved and turned
    // holder.
    item->transform().setParent(&holder->transform(), true);
    EXPECT_NEAR(glm::distance(item->transform().position(), Vec3(1, 2, 3)), 0, 1e-4);
    // Detaching with the world pose kept makes the local pose equal to (1, 2, 3) again. The next
    // call depends on that, as it keeps the local numbers and lets the world pose change.
    item->transform().setParent(nullptr, true);
    item->transform().setParent(&holder->transform(), false);
    EXPECT_NEAR(glm::distance(item->transform().localPosition(), Vec3(1, 2, 3)), 0, 1e-4);
    // The holder's 90° yaw turns (1, 2, 3) into (3, 2, -1), and its position adds 5 to x.
    EXPECT_NEAR(glm::distance(item->transform().position(), Vec3(5 + 3, 2, -1)), 0, 1e-4);
}

TEST(MathFrame, EulerOrderAndDirectionsFollowTheGameFrame) {
    // A positive yaw turns +z towards +x; 90° about x turns +y into +z.
    EXPECT_NEAR(glm::distance(math::euler(0, 90, 0) * Vec3(0, 0, 1), Vec3(1, 0, 0)), 0, 1e-5);
    EXPECT_NEAR(glm::distance(math::euler(90, 0, 0) * Vec3(0, 1, 0), Vec3(0, 0, 1)), 0, 1e-5);
    // z first, then x, then y.
    Quat q = math::euler(30, 40, 50);
    // In a quaternion product the rightmost factor acts first, so z stands last here.
    Quat manual = math::angleAxis(40, Vec3(0, 1, 0)) * math::angleAxis(30, Vec3(1, 0, 0)) * math::angleAxis(50, Vec3(0, 0, 1));
    // q and -q are the same rotation, so the dot product may be 1 or -1; the absolute value
    // accepts both.
    EXPECT_NEAR(std::abs(glm::dot(q, manual)), 1, 1e-5);
    // The round trip compares rotations, not angles, because different angle triples can describe
    // the same rotation, and inputs such as 350 may come back in another range.
    for (Vec3 e : {Vec3(30, 40, 50), Vec3(350, 10, 200), Vec3(0, 270, 0), Vec3(10, 0, 0)}) {
        Quat back = math::euler(math::eulerAngles(math::euler(e)));
        EXPECT_NEAR(std::abs(glm::dot(back, math::euler(e))), 1, 1e-4) << e.x << "," << e.y << "," << e.z;
    }
    // The short way from 350 to 10 is +20, so halfway is 360; the result is not wrapped to 0. A
    // plain lerp would give 180.
    EXPECT_FLOAT_EQ(math::lerpAngle(350, 10, 0.5f), 360);
    // With length 1 the value rises to 1 and comes back, so 1.5 gives 0.5.
    EXPECT_FLOAT_EQ(math::pingPong(1.5f, 1), 0.5f);
    // The factor is clamped to 1; unclamped, 2 would give 20.
    EXPECT_FLOAT_EQ(math::lerp(0, 10, 2), 10);
}

// name becomes the suffix of the generated test's name, so it has to be unique and alphanumeric.
// expected is a fragment that must occur in the one logged line.
struct BadCase { const char* name; const char* json; const char* expected; };

class LoadErrors : public ::testing::TestWithParam<BadCase> {};

// Runs once per BadCase, without a World: building a template needs just the text and a name to
// put in front of its messages.
TEST_P(LoadErrors, NameTheFileTheObjectAndTheField) {
    log::setQuiet(true);
    log::Capture capture;
    auto proto = loader::buildTemplate(GetParam().json, "Cars/Broken");
    // Reset before the assertions, because a failing ASSERT returns from the test and would leave
    // the log quiet for later ones.
    log::setQuiet(false);
    EXPECT_FALSE(proto);
    // Exactly one line: a mistake must not cause follow-up errors. The check also guards the
    // access to lines()[0] below.
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find(GetParam().expected), std::string::npos) << capture.lines()[0];
}

// Messages read as source, object path, then field and reason. An object whose own name is faulty
// cannot appear in the path, so the error is placed at its parent, or at (root) for the top one.
// The numeric cases lie just outside their types: 99999999999 exceeds a 32-bit int, and 1e39
// exceeds the largest float, about 3.4e38. In JsonSaysWhere the stray comma is the tenth character
// of the second line.
INSTANTIATE_TEST_SUITE_P(Scene, LoadErrors, ::testing::Values(
    BadCase{"UnknownType", R"({"name":"Car","children":[{"name":"Body","components":[{"type":"Nope"}]}]})",
            "Cars/Broken: Car/Body: Nope: unknown component type"},
    BadCase{"UnknownField", R"({"name":"Car","components":[{"type":"Probe","speeed":1}]})",
            "Cars/Broken: Car: Probe.speeed: unknown field"},
    BadCase{"WrongType", R"({"name":"Car","components":[{"type":"Probe","label":5}]})",
            "Cars/Broken: Car: Probe.label: expected a text"},
    BadCase{"BadPath", R"({"name":"Car","components":[{"type":"Probe","other":"Body/Missing"}]})",
            "Cars/Broken: Car: Probe.other: path \"Body/Missing\" does not resolve"},
    BadCase{"WrongComponent", R"({"name":"Car","components":[{"type":"Probe","otherProbe":"Body"}],"children":[{"name":"Body"}]})",
            "Probe.otherProbe: \"Body\": no component of the referenced type"},
    BadCase{"BadVector", R"({"name":"Car","position":[1,2]})", "Cars/Broken: Car: position: expected [x, y, z]"},
    BadCase{"UnknownKey", R"({"name":"Car","colour":"red"})", "Cars/Broken: Car: colour: unknown key"},
    BadCase{"NotJson", R"({"name":)", "Cars/Broken: (root): not valid JSON"},
    BadCase{"JsonSaysWhere", "{\"name\": \"Car\",\n  \"tag\": ,\n}", "Cars/Broken: (root): not valid JSON at line 2, column 10"},
    BadCase{"NameNumber", R"({"name":5})", "Cars/Broken: (root): name: expected a text"},
    BadCase{"NameNull", R"({"name":null})", "Cars/Broken: (root): name: expected a text"},
    BadCase{"ChildNameList", R"({"name":"Car","children":[{"name":["Body"]}]})", "Cars/Broken: Car: name: expected a text"},
    BadCase{"ChildNotObject", R"({"name":"Car","children":["Body"]})", "Cars/Broken: Car: an object must be a JSON object"},
    BadCase{"TypeNumber", R"({"name":"Car","components":[{"type":7}]})", "Cars/Broken: Car: components: each component needs a \"type\""},
    BadCase{"NegativeCount", R"({"name":"Car","components":[{"type":"Probe","lives":-1}]})",
            "Cars/Broken: Car: Probe.lives: must be at least 0, not -1"},
    BadCase{"IntPastRange", R"({"name":"Car","components":[{"type":"Probe","lives":99999999999}]})",
            "Cars/Broken: Car: Probe.lives: integer out of range"},
    BadCase{"FloatPastRange", R"({"name":"Car","components":[{"type":"Probe","weight":1e39}]})",
            "Cars/Broken: Car: Probe.weight: number out of range"},
    BadCase{"MissingClip", R"({"name":"Car","components":[{"type":"AudioSource","clip":"Sounds/horn_of_nowhere"}]})",
            "Cars/Broken: Car: AudioSource.clip: no sound clip \"Sounds/horn_of_nowhere\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SceneLoad, ABadObjectIsLeftOutAndTheRestOfTheSceneLoads) {
    log::setQuiet(true);
    log::Capture capture;
    // Good refers to an object that comes later in the list, so paths can be bound only once the
    // objects exist. A leading "/" starts at the scene's top level instead of at the holder of the
    // field.
    auto scene = loader::buildScene(R"({"objects":[
        {"name":"Good","components":[{"type":"Probe","other":"/Other"}]},
        {"name":"Bad","components":[{"type":"Probe","other":"/Other"},{"type":"Missing"}]},
        {"name":"Other"}]})", "scenes/test");
    log::setQuiet(false);
    ASSERT_TRUE(scene);
    EXPECT_TRUE(capture.contains("scenes/test: Bad: Missing: unknown component type"));
    // The scene's top-level objects are children of one holder object. Bad leaves no gap, so Other
    // moves up to index 1.
    auto& roots = scene->tree.root->transform().children();
    ASSERT_EQ(roots.size(), 2u);
    Probe* good = roots[0]->gameObject().getComponent<Probe>();
    ASSERT_TRUE(good);
    EXPECT_EQ(good->other.get(), &roots[1]->gameObject());
}

TEST(SceneLoad, TreesDeeperThanTheLimitAreALoadErrorNotACrash) {
    // Thousands of levels overflowed the stack of the recursive build before the limit.
    auto nested = [](int levels) {
        std::string text;
        for (int i = 0; i < levels; ++i) text += R"({"name":"L","children":[)";
        text += R"({"name":"Leaf"})";
        for (int i = 0; i < levels; ++i) text += "]}";
        return text;
    };
    log::setQuiet(true);
    log::Capture capture;
    // The deepest tree that is still accepted: the root counts as level 0, which puts the leaf
    // exactly on the limit.
    EXPECT_TRUE(loader::buildTemplate(nested(64), "Deep/Fine"));
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_FALSE(loader::buildTemplate(nested(100000), "Deep/Endless"));
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find("Deep/Endless: "), std::string::npos);
    EXPECT_NE(capture.lines()[0].find("nested deeper than 64 levels"), std::string::npos);
    capture.clear();
    // The chain and Kept are siblings, so cutting the chain must not affect the object after it.
    // Here the scene's holder is level 0 and the first "L" is level 1, hence 64 survivors.
    auto scene = loader::buildScene(R"({"objects":[)" + nested(5000) + R"(,{"name":"Kept"}]})", "scenes/deep");
    log::setQuiet(false);
    ASSERT_TRUE(scene);
    // One line for the cut, not one for each of the thousands of levels below it.
    EXPECT_EQ(capture.lines().size(), 1u);
    // A scene keeps what lies within the limit: the chain is cut below its 64th level.
    ASSERT_EQ(scene->tree.root->transform().children().size(), 2u);
    EXPECT_EQ(scene->tree.root->transform().children()[1]->gameObject().name(), "Kept");
    EXPECT_EQ(scene->tree.objects.size(), 1u + 64u + 1u);  // the holder, the 64 levels below it, Kept
}

TEST(SceneLoad, AReferenceThatDoesNotResolveLeavesItsObjectOut) {
    // As in a template: the object with the broken path goes, and so does one that pointed
    // at it (its reference would dangle); the rest of the scene loads.
    log::setQuiet(true);
    log::Capture capture;
    // Leaning's path exists in the text; it fails because Broken, with Inside below it, has been
    // taken out. One broken path can therefore remove further objects, each with its own error.
    auto scene = loader::buildScene(R"({"objects":[
        {"name":"Broken","components":[{"type":"Probe","other":"/Nowhere"}],"children":[{"name":"Inside"}]},
        {"name":"Leaning","components":[{"type":"Probe","otherTransform":"/Broken/Inside"}]},
        {"name":"Fine","components":[{"type":"Probe","other":"/Target"}]},
        {"name":"Target"}]})", "scenes/test");
    log::setQuiet(false);
    ASSERT_TRUE(scene);
    EXPECT_TRUE(capture.contains("scenes/test: Broken: Probe.other: path \"/Nowhere\" does not resolve"));
    EXPECT_TRUE(capture.contains("scenes/test: Leaning: Probe.otherTransform: path \"/Broken/Inside\" does not resolve"));
    // Inside goes with its parent without a line of its own.
    EXPECT_EQ(capture.lines().size(), 2u);
    const Transform& root = scene->tree.root->transform();
    EXPECT_FALSE(root.find("Broken"));
    EXPECT_FALSE(root.find("Leaning"));
    const Transform* fine = root.find("Fine");
    const Transform* target = root.find("Target");
    ASSERT_TRUE(fine && target);
    EXPECT_EQ(fine->gameObject().getComponent<Probe>()->other.get(), &target->gameObject());
    EXPECT_EQ(scene->tree.objects.size(), 3u);  // the holder, Fine and Target
}

TEST(SceneLoad, ADroppedNestedObjectTakesItsReferencesWithIt) {
    // The bad child's probe is freed with it; a reference it queued must not be bound into it
    // later (one that resolves would write into freed memory, one that does not would be a
    // second error line).
    log::setQuiet(true);
    log::Capture capture;
    // Bad queues two references before its unknown component makes it fail: one that would resolve
    // and one that would not. Neither may be looked at after the drop.
    auto scene = loader::buildScene(R"({"objects":[
        {"name":"Holder","components":[{"type":"Probe","other":"/Other"}],"children":[
            {"name":"Kept","components":[{"type":"Probe","other":"/Other"}]},
            {"name":"Bad","components":[{"type":"Probe","other":"/Other","otherTransform":"/Nowhere"},
                                        {"type":"Missing"}]}]},
        {"name":"Other"}]})", "scenes/test");
    log::setQuiet(false);
    ASSERT_TRUE(scene);
    // The whole list is compared, so an extra line about "/Nowhere" would fail the test.
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"error LOAD: scenes/test: Holder/Bad: Missing: unknown component type"});
    const Transform* other = scene->tree.root->transform().find("Other");
    const Transform* holder = scene->tree.root->transform().find("Holder");
    ASSERT_TRUE(other && holder);
    // A bad child is removed alone; its parent and its sibling stay, and their references are
    // still bound, as checked below.
    ASSERT_EQ(holder->children().size(), 1u);
    EXPECT_EQ(holder->gameObject().getComponent<Probe>()->other.get(), &other->gameObject());
    EXPECT_EQ(holder->children()[0]->gameObject().getComponent<Probe>()->other.get(), &other->gameObject());
}

TEST_F(SceneTest, ATemplateThatIncludesItselfFailsInsteadOfRecursing) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's directory.
    const fs::path root = fs::temp_directory_path() / ("oncoming-loops-" + std::to_string(::getpid()));
    fs::create_directories(root / "Loops");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the loader reads it.
    auto write = [&](const char* name, const char* text) { std::ofstream(root / "Loops" / name) << text; };
    write("Self.json", R"({"name":"Self","children":[{"template":"Loops/Self"}]})");
    // Ping and Pong include each other, so the loop shows up only on the second file, and the
    // inclusion sits a level deeper, below Holder. Self is the direct case.
    write("Ping.json", R"({"name":"Ping","children":[{"name":"Holder","children":[{"template":"Loops/Pong"}]}]})");
    write("Pong.json", R"({"name":"Pong","children":[{"template":"Loops/Ping"}]})");
    // The resource root is global, so it is saved here and put back at the end for the tests that
    // follow.
    const std::string savedRoot = resources::root();
    resources::setRoot(root.string());
    for (const char* name : {"Loops/Self", "Loops/Ping"}) {
        SCOPED_TRACE(name);
        // Without this a result remembered from the previous round could answer in place of a
        // fresh load.
        loader::clearTemplateCache();
        log::Capture capture;
        EXPECT_EQ(loader::templatePrototype(name), nullptr);
        EXPECT_TRUE(capture.contains(std::string("template \"") + name + "\" does not load"));
        EXPECT_EQ(world.instantiate(name, Vec3(0), Quat(1, 0, 0, 0)), nullptr);
    }
    // Nothing loaded from the temporary root may be served once the real root is back.
    loader::clearTemplateCache();
    resources::setRoot(savedRoot);
    fs::remove_all(root);
}

namespace {
// A single-instance component: a second copy removes its own object on creation.
class Keeper : public Component {
public:
    // Shared by all worlds in the process and kept between tests, so a test that needs a fresh
    // start sets it to null itself.
    static inline Keeper* instance = nullptr;
    void awake() override {
        // Returns before the lines below, so a second copy neither replaces the instance nor marks
        // its own object as persistent.
        if (instance && instance != this) { world().destroy(&gameObject()); return; }
        instance = this;
        world().dontDestroyOnLoad(&gameObject());
    }
    // A second copy is destroyed too, after the first has taken the place; without the comparison
    // it would clear the pointer to the one still alive.
    void onDestroy() override { if (instance == this) instance = nullptr; }
    static void describe(TypeBuilder<Keeper>&) {}
};
ENGINE_COMPONENT(Keeper)
} // namespace

TEST_F(SceneTest, ACopyDestroyedOnItsCreationRunsNoFurtherHook) {
    // The second Keeper removes its own object in awake: neither it, its other components nor
    // its children may run a hook after that, except the ones that take them down.
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("oncoming-copies-" + std::to_string(::getpid()));
    fs::create_directories(root / "scenes");
    std::ofstream(root / "scenes" / "copies.json") << R"({"objects":[
        {"name":"First","components":[{"type":"Keeper"},{"type":"Probe","label":"first"}]},
        {"name":"Second","components":[{"type":"Keeper"},{"type":"Probe","label":"second"}],
         "children":[{"name":"Child","components":[{"type":"Probe","label":"child"}]}]}]})";
    const std::string savedRoot = resources::root();
    resources::setRoot(root.string());
    Keeper::instance = nullptr;

    ASSERT_TRUE(world.loadSceneNow("copies"));
    EXPECT_TRUE(world.find("First"));
    // The second object is only queued at this point, as its destroy hooks come in the next frame,
    // but find already leaves it out.
    EXPECT_FALSE(world.find("Second"));
    EXPECT_EQ(take(), (std::vector<std::string>{"first.awake", "first.enable"}));
    world.frame(0.016f);
    // The queued probes get destroy without disable, since they were never enabled. Their hooks
    // come after the late phase, because queued objects are removed at the end of the frame.
    EXPECT_EQ(take(), (std::vector<std::string>{"first.start", "first.update", "first.late", "second.destroy",
                                                "child.destroy"}));
    world.frame(0.016f);
    EXPECT_EQ(take(), (std::vector<std::string>{"first.update", "first.late"}));

    // Being kept across scene loads does not protect an object from an explicit destroy.
    world.destroy(world.find("First"));
    world.frame(0.016f);
    Keeper::instance = nullptr;
    resources::setRoot(savedRoot);
    fs::remove_all(root);
}

TEST_F(SceneTest, SceneLoadsReplaceObjectsAtTheEndOfTheFrameAndKeepPersistentOnes) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("oncoming-scenes-" + std::to_string(::getpid()));
    fs::create_directories(root / "scenes");
    auto write = [&](const char* name, const char* text) { std::ofstream(root / "scenes" / name) << text; };
    // Both scenes contain a Services object with a Keeper, as when shared services are placed in
    // each scene. Loading the second brings in a copy that must give way to the first.
    write("one.json", R"({"objects":[{"name":"Services","components":[{"type":"Keeper"}]},
                                      {"name":"A","components":[{"type":"Probe","label":"a"}]}]})");
    write("two.json", R"({"render":{"ambientIntensity":0.2},
                          "objects":[{"name":"Services","components":[{"type":"Keeper"}]},
                                     {"name":"B","components":[{"type":"Probe","label":"b"}]}]})");
    std::string savedRoot = resources::root();
    resources::setRoot(root.string());

    ASSERT_TRUE(world.loadSceneNow("one"));
    GameObject* services = world.find("Services");
    ASSERT_TRUE(services);
    world.frame(0.016f);
    take();
    // Only queues the load, unlike loadSceneNow, so code running in the current frame still finds
    // its objects.
    world.loadScene("two");
    EXPECT_TRUE(world.find("A")) << "the load waits for the end of the frame";
    world.frame(0.016f);
    auto j = take();
    // The old scene gets its full update and late phases, is then taken down, and after that the
    // new one awakes. b.start is absent because it belongs to the next frame.
    EXPECT_EQ(j, (std::vector<std::string>{"a.update", "a.late", "a.disable", "a.destroy", "b.awake", "b.enable"}));
    EXPECT_EQ(world.activeSceneName(), "two");
    EXPECT_FALSE(world.find("A"));
    EXPECT_EQ(world.findGameObjectsWithTag("Untagged").size(), 2u) << "the kept services and B, not a second copy";
    // The pointer is the same as before the load, so the kept object is the original and not a
    // rebuilt one.
    EXPECT_EQ(world.find("Services"), services);
    EXPECT_FLOAT_EQ(world.renderSettings().ambientIntensity, 0.2f);
    // The failure is found before the current scene is touched, so the active name stays "two".
    EXPECT_FALSE(world.loadSceneNow("missing")) << "a missing scene keeps the current one";
    EXPECT_EQ(world.activeSceneName(), "two");

    resources::setRoot(savedRoot);
    fs::remove_all(root);
}
