// Physics: trigger and contact events over frames, the pair rules, oriented boxes, colliders
// that leave mid-overlap, callbacks that destroy things, rigid body motion and ray queries.
#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/loader.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Small worlds of box colliders are stepped frame by frame, and what the physics reports is
// compared with exact expected lists. Probe components append each callback to one journal shared
// by the whole program, so its order is the order of delivery across objects. The fixture empties
// the journal before a test, and take() empties it between steps, so an expectation covers just
// the frames since the last take. Box overlap, ray queries, body motion and loading from data are
// checked directly on their results instead.
std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

// Records the physics callbacks it receives as "<object>.<event>(<other object>)"; can be told
// to do something disruptive from inside onTriggerEnter / onCollisionEnter.
class PhysicsProbe : public Component {
public:
    // Deactivating switches off the whole other object, while disabling switches off its collider
    // alone and leaves its probe able to receive events; CallbacksThatDestroyOrSwitchOffAreSafe
    // depends on that difference.
    enum class Action { None, DestroyOther, DestroySelf, DeactivateOther, DisableOtherCollider };
    Action onEnter = Action::None;
    bool logUpdate = false;
    // Written on enter and stay but not on exit, so after an exit it still holds the last touching
    // frame. It points at the other object and collider, so read it only while they exist.
    Collision lastCollision;

    // The first name is the object this probe sits on, which need not own the collider that
    // overlapped: a hit on a child collider is logged as "Car.collisionEnter(Wall)" when the
    // callback reaches the body's object.
    void note(const std::string& what, const GameObject& other) {
        journal().push_back(gameObject().name() + "." + what + "(" + other.name() + ")");
    }
    // The enter callbacks call this after note(), so the event is in the journal before anything
    // is destroyed or switched off.
    void act(Collider& other) {
        switch (onEnter) {
            case Action::None: break;
            case Action::DestroyOther: world().destroy(&other.gameObject()); break;
            case Action::DestroySelf: world().destroy(&gameObject()); break;
            case Action::DeactivateOther: other.gameObject().setActive(false); break;
            case Action::DisableOtherCollider: other.setEnabled(false); break;
        }
    }
    // Off by default, so that other tests' lists hold physics events alone; turned on, it shows
    // where updates fall relative to them.
    void update() override { if (logUpdate) journal().push_back(gameObject().name() + ".update"); }
    void onTriggerEnter(Collider& o) override { note("triggerEnter", o.gameObject()); act(o); }
    void onTriggerStay(Collider& o) override { note("triggerStay", o.gameObject()); }
    void onTriggerExit(Collider& o) override { note("triggerExit", o.gameObject()); }
    void onCollisionEnter(const Collision& c) override { lastCollision = c; note("collisionEnter", *c.gameObject); act(*c.collider); }
    void onCollisionStay(const Collision& c) override { lastCollision = c; note("collisionStay", *c.gameObject); }
    void onCollisionExit(const Collision& c) override { note("collisionExit", *c.gameObject); }

    // No fields are described, so a test sets the probe's options in code after adding it.
    static void describe(TypeBuilder<PhysicsProbe>&) {}
};
ENGINE_COMPONENT(PhysicsProbe)

enum class Body { None, Kinematic, Dynamic };

class PhysicsTest : public ::testing::Test {
protected:
    // The journal outlives each test, so events that an earlier test never took are dropped here.
    // Quiet logging is switched off again in TearDown so that it does not carry over to other
    // tests.
    void SetUp() override { journal().clear(); log::setQuiet(true); }
    void TearDown() override { log::setQuiet(false); }

    // An object with a box collider (and a probe), optionally a rigid body.
    static GameObject* box(World& w, const std::string& name, Vec3 pos, Vec3 size, bool trigger = false, Body body = Body::None) {
        // With the default arguments the result is a solid box without a body. Creation order
        // matters to callers: the older collider's side is reported first, so the order of box()
        // calls fixes the order of the expected lines.
        GameObject* go = w.createGameObject(name);
        go->transform().setPosition(pos);
        auto* c = go->addComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        // Body::Dynamic assigns false here. Gravity stays off unless a test asks for it, so a
        // dynamic box keeps its place between steps.
        if (body != Body::None) go->addComponent<Rigidbody>()->isKinematic = body == Body::Kinematic;
        go->addComponent<PhysicsProbe>();
        return go;
    }
    static void step(World& w, int frames = 1) { for (int i = 0; i < frames; ++i) w.frame(1.0f / 60); }
    // Copies before clearing; calling it twice in a row gives an empty second list.
    static std::vector<std::string> take() { auto j = journal(); journal().clear(); return j; }
    using Log = std::vector<std::string>;
};

// Follows one overlap through its whole life: apart, entering, staying, leaving, apart again. The
// car is moved by setting its position between frames, and each change is reported by the next
// step.
TEST_F(PhysicsTest, TriggerEnterStayExitOverFramesBeforeUpdate) {
    World w;
    box(w, "Gate", {0, 0, 0}, {4, 2, 1}, true);
    GameObject* car = box(w, "Car", {0, 0, -5}, {2, 1, 2}, false, Body::Kinematic);
    car->getComponent<PhysicsProbe>()->logUpdate = true;

    step(w);
    EXPECT_EQ(take(), Log({"Car.update"}));
    // The gate spans z -0.5 to 0.5 and the car, 2 deep, now spans -0.5 to 1.5. At z 3 below it
    // spans 2 to 4 and is clear again.
    car->transform().setPosition({0, 0, 0.5f});
    step(w);
    // Physics callbacks come before the frame's updates; the older collider's side first.
    EXPECT_EQ(take(), Log({"Gate.triggerEnter(Car)", "Car.triggerEnter(Gate)", "Car.update"}));
    step(w);
    EXPECT_EQ(take(), Log({"Gate.triggerStay(Car)", "Car.triggerStay(Gate)", "Car.update"}));
    car->transform().setPosition({0, 0, 3});
    step(w);
    EXPECT_EQ(take(), Log({"Gate.triggerExit(Car)", "Car.triggerExit(Gate)", "Car.update"}));
    step(w);
    EXPECT_EQ(take(), Log({"Car.update"}));
}

// A solid pair makes contact only if at least one side is dynamic; a pair with a trigger needs a
// body of either kind on at least one side. Two solid kinematic bodies therefore pass through each
// other unreported.
TEST_F(PhysicsTest, PairRules) {
    struct Case {
        bool triggerA, triggerB;
        Body bodyA, bodyB;
        const char* event;  // what both sides receive on the first frame, "" for nothing
    };
    const Case cases[] = {
        {false, false, Body::None, Body::None, ""},
        {false, false, Body::None, Body::Kinematic, ""},
        {false, false, Body::Kinematic, Body::Kinematic, ""},
        {false, false, Body::Kinematic, Body::Dynamic, "collisionEnter"},
        {false, false, Body::None, Body::Dynamic, "collisionEnter"},
        {false, false, Body::Dynamic, Body::Dynamic, "collisionEnter"},
        {true, false, Body::None, Body::None, ""},
        {true, false, Body::None, Body::Kinematic, "triggerEnter"},
        {true, false, Body::Kinematic, Body::None, "triggerEnter"},
        {true, false, Body::Dynamic, Body::Dynamic, "triggerEnter"},  // a trigger never makes contacts
        {true, true, Body::None, Body::Kinematic, "triggerEnter"},
    };
    for (const Case& c : cases) {
        // The loop variable must stay a reference: its address minus the array's start gives the
        // index of the case.
        SCOPED_TRACE(std::string("case ") + std::to_string(&c - cases));
        World w;
        box(w, "A", {0, 0, 0}, {2, 2, 2}, c.triggerA, c.bodyA);
        // A spans z -1 to 1 and B 0.5 to 2.5, so they overlap by 0.5 in each case and the pair
        // rules alone decide the outcome.
        box(w, "B", {0, 0, 1.5f}, {2, 2, 2}, c.triggerB, c.bodyB);
        step(w);
        const std::string e = c.event;
        EXPECT_EQ(take(), e.empty() ? Log{} : Log({"A." + e + "(B)", "B." + e + "(A)"}));
    }
}

TEST_F(PhysicsTest, ContactReportsTheOtherAndAPointInTheOverlap) {
    World w;
    GameObject* wall = box(w, "Wall", {0, 0, 0}, {2, 2, 2});
    GameObject* car = box(w, "Car", {1.5f, 0, 0}, {2, 2, 2}, false, Body::Dynamic);
    step(w);
    // A reference into the probe, not a copy, so it is read before the next step overwrites it.
    const Collision& seen = car->getComponent<PhysicsProbe>()->lastCollision;
    EXPECT_EQ(seen.gameObject, wall);
    EXPECT_EQ(seen.collider, wall->getComponent<BoxCollider>());
    EXPECT_GE(seen.point.x, 0.5f);  // the overlap spans x 0.5 .. 1
    EXPECT_LE(seen.point.x, 1.0f);
    // The second step reports a stay: a contact is an event here and does not push the car clear
    // of the wall.
    step(w);
    wall->transform().setPosition({-5, 0, 0});
    step(w);
    EXPECT_EQ(take(), Log({"Wall.collisionEnter(Car)", "Car.collisionEnter(Wall)", "Wall.collisionStay(Car)",
                           "Car.collisionStay(Wall)", "Wall.collisionExit(Car)", "Car.collisionExit(Wall)"}));
}

TEST_F(PhysicsTest, OrientedBoxesThatOnlyTheirBoundsWouldOverlap) {
    // Two long slabs turned 45°, side by side: their world-aligned bounds overlap at any of
    // these gaps, the boxes themselves only when the gap is below their width.
    struct Case { float gap; bool overlap; };
    for (const Case& c : {Case{1.0f, false}, Case{0.35f, false}, Case{0.15f, true}}) {
        SCOPED_TRACE("gap " + std::to_string(c.gap));
        World w;
        GameObject* a = box(w, "A", {0, 0, 0}, {0.2f, 1, 4}, false, Body::Dynamic);
        // The offset has length gap and runs along the slabs' thin local x axis once both are
        // turned. Each slab reaches 0.1 from its centre on that axis, so they meet below a gap of
        // 0.2: 0.15 overlaps, 0.35 does not.
        GameObject* b = box(w, "B", Vec3(c.gap, 0, -c.gap) * 0.70710678f, {0.2f, 1, 4});
        a->transform().setEulerAngles({0, 45, 0});
        b->transform().setEulerAngles({0, 45, 0});
        // Guards the premise of the case: if the world-aligned bounds were apart, a plain bounds
        // test would pass as well and the oriented test would go unproven.
        ASSERT_TRUE(a->getComponent<BoxCollider>()->bounds().intersects(b->getComponent<BoxCollider>()->bounds()));
        step(w);
        EXPECT_EQ(!take().empty(), c.overlap);
    }
}

// The overlap test against the plain statement of the separating-axis theorem (project both
// boxes on each of the 15 axes), over random boxes close enough to be a hard call.
TEST(OrientedBoxOverlap, AgreesWithProjectionOnEveryCandidateAxis) {
    // A fixed seed repeats the same boxes on each run, so a disagreement can be reproduced.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1, 1), len(0.1f, 2.0f);
    auto randomBox = [&](float spread) {
        OrientedBox b;
        // A spread of 0 puts the first box at the origin; a spread of 3 puts the second within 3
        // units of it on each axis.
        b.center = Vec3(u(rng), u(rng), u(rng)) * spread;
        const Quat q = glm::normalize(Quat(u(rng), u(rng), u(rng), u(rng)));
        const glm::mat3 m = glm::mat3_cast(q);
        // The columns of a rotation matrix are the box's local axes in world space, at unit length
        // and square to each other, as the projection below needs.
        for (int i = 0; i < 3; ++i) b.axis[i] = m[i];
        b.half = {len(rng), len(rng), len(rng)};
        return b;
    };
    // Half the length of the box's shadow on a unit axis. For half sizes 1, 2, 3 and the box's own
    // first axis, the other two dot products vanish and the result is 1.
    auto radius = [](const OrientedBox& b, const Vec3& axis) {
        float r = 0;
        for (int i = 0; i < 3; ++i) r += b.half[i] * std::fabs(glm::dot(b.axis[i], axis));
        return r;
    };
    int disagreements = 0, separatedOnlyByAnEdgeAxis = 0;
    for (int n = 0; n < 5000; ++n) {
        const OrientedBox a = randomBox(0), b = randomBox(3);
        bool separatedByFace = false, separatedByEdge = false;
        auto separates = [&](Vec3 axis) {
            const float l = glm::length(axis);
            // Nearly parallel edges give a cross product close to zero, which cannot be normalised
            // without blowing up rounding errors. Such an axis is passed over; the face axes
            // already cover that arrangement.
            if (l < 1e-3f) return false;
            axis /= l;
            // Boxes are apart on an axis when the distance between centres, projected on it,
            // exceeds the sum of both radii. One such axis is enough to prove that they do not
            // overlap.
            return std::fabs(glm::dot(b.center - a.center, axis)) > radius(a, axis) + radius(b, axis) + 1e-4f;
        };
        for (int i = 0; i < 3; ++i) separatedByFace |= separates(a.axis[i]) || separates(b.axis[i]);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) separatedByEdge |= separates(glm::cross(a.axis[i], b.axis[j]));
        const bool expected = !(separatedByFace || separatedByEdge);
        // Skip the cases within rounding of touching, where either answer is fair.
        bool nearTouch = false;
        auto near = [&](Vec3 axis) {
            const float l = glm::length(axis);
            if (l < 1e-3f) return;
            axis /= l;
            const float gap = std::fabs(glm::dot(b.center - a.center, axis)) - radius(a, axis) - radius(b, axis);
            // This band of 1e-3 is wider than the 1e-4 margin in separates(), so no sample that is
            // kept hinges on that margin. One axis inside the band is enough to skip the sample,
            // even if another axis clearly separates the boxes.
            nearTouch |= std::fabs(gap) < 1e-3f;
        };
        for (int i = 0; i < 3; ++i) { near(a.axis[i]); near(b.axis[i]); }
        for (int i = 0; i < 3; ++i) for (int j = 0; j < 3; ++j) near(glm::cross(a.axis[i], b.axis[j]));
        if (nearTouch) continue;
        if (geometry::overlaps(a, b) != expected) ++disagreements;
        // Here a check of the face axes alone would wrongly answer that the boxes overlap.
        if (!separatedByFace && separatedByEdge) ++separatedOnlyByAnEdgeAxis;
    }
    EXPECT_EQ(disagreements, 0);
    EXPECT_GT(separatedOnlyByAnEdgeAxis, 0);  // the edge-edge axes were put to the test
}

TEST_F(PhysicsTest, BoxFollowsTheHierarchysRotationAndLossyScale) {
    World w;
    GameObject* parent = w.createGameObject("Parent");
    parent->transform().setPosition({10, 0, 0});
    parent->transform().setEulerAngles({0, 90, 0});  // +z turns towards +x
    parent->transform().setLocalScale({2, 1, 1});
    GameObject* child = w.createGameObject("Child", &parent->transform());
    auto* c = child->addComponent<BoxCollider>();
    // One unit along local z becomes one unit along world x after the parent's turn, so the centre
    // lands at 10 + 1 = 11. The half size of 0.5 doubles to 1 on local x, which the turn lays
    // along world z.
    c->center = {0, 0, 1};
    c->size = {1, 1, 1};
    const Bounds b = c->bounds();
    EXPECT_NEAR(b.center.x, 11, 1e-4);
    EXPECT_NEAR(b.center.z, 0, 1e-4);
    // The doubled local x now runs along world z.
    EXPECT_NEAR(b.extents.x, 0.5f, 1e-4);
    EXPECT_NEAR(b.extents.y, 0.5f, 1e-4);
    EXPECT_NEAR(b.extents.z, 1.0f, 1e-4);
}

TEST_F(PhysicsTest, CollidersOfOneBodyNeverPairAndCallbacksReachTheBodysObject) {
    World w;
    GameObject* car = w.createGameObject("Car");
    // Left dynamic, because a solid hull touches a wall without a body only if its own body is
    // dynamic.
    car->addComponent<Rigidbody>();
    car->addComponent<PhysicsProbe>();
    GameObject* hull = w.createGameObject("Hull", &car->transform());
    hull->addComponent<BoxCollider>()->size = {2, 1, 4};
    hull->addComponent<PhysicsProbe>();
    // The sensor encloses the hull, so the two overlap from the first frame; sharing the car's
    // body is what keeps them silent. It has no probe of its own, so its trigger event is seen
    // only through the car's.
    GameObject* sensor = w.createGameObject("Sensor", &car->transform());
    auto* s = sensor->addComponent<BoxCollider>();
    s->size = {4, 2, 6};
    s->isTrigger = true;
    EXPECT_EQ(hull->getComponent<BoxCollider>()->attachedRigidbody(), car->getComponent<Rigidbody>());
    step(w);
    EXPECT_EQ(take(), Log{});

    // The wall spans z 1.5 to 3.5, the hull reaches z 2 and the sensor z 3, so both are hit in the
    // same step. The wall is told the name of the collider's object, Hull or Sensor, not Car.
    box(w, "Wall", {0, 0, 2.5f}, {2, 1, 2});
    step(w);
    // The hull's own object first, then the car that owns the body; the sensor is a trigger
    // over the wall.
    EXPECT_EQ(take(), Log({"Hull.collisionEnter(Wall)", "Car.collisionEnter(Wall)", "Wall.collisionEnter(Hull)",
                           "Car.triggerEnter(Wall)", "Wall.triggerEnter(Sensor)"}));
}

// Switching off or removing a collider gives no exit event to either side, so game code that
// counts enters against exits cannot rely on one here.
TEST_F(PhysicsTest, ColliderThatLeavesMidOverlapEndsItsPairsQuietly) {
    enum class Leave { DisableCollider, DeactivateObject, DestroyObject };
    for (Leave how : {Leave::DisableCollider, Leave::DeactivateObject, Leave::DestroyObject}) {
        SCOPED_TRACE(int(how));
        World w;
        box(w, "Zone", {0, 0, 0}, {4, 4, 4}, true);
        GameObject* car = box(w, "Car", {0, 0, 0}, {1, 1, 1}, false, Body::Kinematic);
        // Two frames bring the pair to the staying state, and their events are thrown away.
        step(w, 2);
        take();
        switch (how) {
            case Leave::DisableCollider: car->getComponent<BoxCollider>()->setEnabled(false); break;
            case Leave::DeactivateObject: car->setActive(false); break;
            case Leave::DestroyObject: w.destroy(car); break;
        }
        step(w);
        // A destroyed object stays in the world until the end of the frame.
        EXPECT_EQ(take(), how == Leave::DestroyObject ? Log({"Zone.triggerStay(Car)", "Car.triggerStay(Zone)"}) : Log{});
        // A second frame shows that no exit arrives late, and that the destroyed car is gone by
        // now.
        step(w);
        EXPECT_EQ(take(), Log{});
        if (how == Leave::DestroyObject) {
            EXPECT_EQ(w.find("Car"), nullptr);
            continue;
        }
        if (how == Leave::DisableCollider) car->getComponent<BoxCollider>()->setEnabled(true);
        else car->setActive(true);
        // An enter, not a stay: the pair was forgotten when the collider left, so its return
        // counts as a new overlap.
        step(w);
        EXPECT_EQ(take(), Log({"Zone.triggerEnter(Car)", "Car.triggerEnter(Zone)"}));
    }
}

TEST_F(PhysicsTest, CallbacksThatDestroyOrSwitchOffAreSafe) {
    using A = PhysicsProbe::Action;
    struct Case { A action; Log firstFrame; };
    // The events of a step are all delivered, even to a side an earlier callback switched off,
    // except to an object that is no longer active.
    const Case cases[] = {
        {A::DestroyOther, {"Zone.triggerEnter(Car)", "Car.triggerEnter(Zone)"}},
        {A::DestroySelf, {"Zone.triggerEnter(Car)", "Car.triggerEnter(Zone)"}},
        {A::DisableOtherCollider, {"Zone.triggerEnter(Car)", "Car.triggerEnter(Zone)"}},
        {A::DeactivateOther, {"Zone.triggerEnter(Car)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.action));
        World w;
        GameObject* zone = box(w, "Zone", {0, 0, 0}, {4, 4, 4}, true);
        zone->getComponent<PhysicsProbe>()->onEnter = c.action;
        // A second car keeps the zone busy, so the step goes on after the first one is gone.
        box(w, "Car", {0, 0, 0}, {1, 1, 1}, false, Body::Kinematic);
        // Car2 turns on the zone during the same step, so both sides of a pair may try to remove
        // each other. The two cars never pair with each other, being solid and kinematic.
        box(w, "Car2", {0, 0, 1}, {1, 1, 1}, false, Body::Kinematic)->getComponent<PhysicsProbe>()->onEnter = A::DestroyOther;
        step(w);
        Log log = take();
        ASSERT_GE(log.size(), c.firstFrame.size());
        // Only the start of the list is compared, because events between the zone and Car2 may
        // follow those of the older car.
        EXPECT_EQ(Log(log.begin(), log.begin() + long(c.firstFrame.size())), c.firstFrame);
        // Stays may still be heard from objects that survive, so the lines are searched for enters
        // only: a fresh one would mean that a pair was lost and found again.
        step(w, 3);
        // Whatever went, nothing is heard of it again and nothing dangles (ASan watches).
        for (const std::string& line : take()) EXPECT_EQ(line.find("Enter"), std::string::npos) << line;
    }
}

TEST_F(PhysicsTest, RigidBodyMotion) {
    struct Case { bool kinematic, gravity; Vec3 velocity; Vec3 expected; };
    // Moving at 4 for 0.25 gives 1. With gravity the velocity becomes -2.4525 first and then moves
    // the body by -0.613; moving first would leave it at 0, and splitting the frame into two steps
    // would give about -0.46.
    const float dt = 0.25f;
    const Case cases[] = {
        {false, false, {0, 0, 4}, {0, 0, 1}},
        {true, false, {0, 0, 4}, {0, 0, 0}},                        // the game moves kinematic bodies
        {false, true, {0, 0, 0}, {0, -9.81f * dt * dt, 0}},         // velocity first, then position
        {false, false, {0, 0, 0}, {0, 0, 0}},                       // no gravity unless asked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("case ") + std::to_string(&c - cases));
        World w;
        GameObject* go = w.createGameObject("Body");
        auto* b = go->addComponent<Rigidbody>();
        b->isKinematic = c.kinematic;
        b->useGravity = c.gravity;
        b->velocity = c.velocity;
        w.frame(dt);
        const Vec3 p = go->transform().position();
        // No case has any motion along x, so only y and z are compared.
        EXPECT_NEAR(p.y, c.expected.y, 1e-5);
        EXPECT_NEAR(p.z, c.expected.z, 1e-5);
    }
}

TEST_F(PhysicsTest, Raycast) {
    World w;
    box(w, "Near", {0, 0, 10}, {1, 1, 1});
    box(w, "Far", {0, 0, 20}, {1, 1, 1});
    box(w, "Sensor", {0, 0, 5}, {1, 1, 1}, true);
    // Stands in front of everything on the z axis, so a ray that counted disabled colliders would
    // stop at 1.5 instead.
    box(w, "Off", {0, 0, 2}, {1, 1, 1})->getComponent<BoxCollider>()->setEnabled(false);
    // Turned by 45°, the cube shows the ray an edge, half a diagonal (0.7071) before its centre at
    // z 30, where an unturned one would be hit at 29.5.
    box(w, "Turned", {10, 0, 30}, {1, 1, 1})->transform().setEulerAngles({0, 45, 0});
    // No frame is run before the rays are cast, so the query has to see colliders as they are now
    // placed, turned and enabled.
    auto* physics = w.system<PhysicsSystem>();
    ASSERT_NE(physics, nullptr);

    struct Case { Vec3 origin, dir; float maxDistance; bool triggers; const char* hit; float distance; };
    // The near face of Near is at z 9.5, which is why a limit of 9 misses it. A box that holds the
    // origin is ignored, and a direction of zero length hits nothing.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, 100, false, "Near", 9.5f},
        {{0, 0, 0}, {0, 0, 3}, 100, false, "Near", 9.5f},  // any length of direction
        {{0, 0, 0}, {0, 0, 1}, 100, true, "Sensor", 4.5f},
        {{0, 0, 0}, {0, 0, 1}, 9, false, nullptr, 0},
        {{0, 0, 0}, {0, 0, -1}, 100, true, nullptr, 0},
        {{0, 2, 0}, {0, 0, 1}, 100, true, nullptr, 0},
        {{0, 0, 10}, {0, 0, 1}, 100, false, "Far", 9.5f},  // starts inside Near
        {{10, 0, 0}, {0, 0, 1}, 100, false, "Turned", 30 - 0.70710678f},
        {{0, 0, 0}, {0, 0, 0}, 100, true, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("case ") + std::to_string(&c - cases));
        RaycastHit hit;
        const bool found = physics->raycast(c.origin, c.dir, c.maxDistance, hit, c.triggers);
        ASSERT_EQ(found, c.hit != nullptr);
        // Misses stop here: there is no collider to read, and the zero direction must not reach
        // the normalize below.
        if (!found) continue;
        EXPECT_EQ(hit.collider->gameObject().name(), c.hit);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4);
        // Distance is in world units, not in multiples of the given direction, so a direction of
        // length 3 must still give 9.5 and the same point.
        EXPECT_NEAR(glm::length(hit.point - (c.origin + glm::normalize(c.dir) * c.distance)), 0, 1e-4);
    }
}

TEST_F(PhysicsTest, FieldsLoadFromData) {
    // The components are read from the template's own root object, so no world or instance is
    // needed to check the field names and types.
    auto proto = loader::buildTemplate(R"({"name":"Car","components":[
        {"type":"Rigidbody","isKinematic":true,"useGravity":true,"velocity":[0,0,3],"mass":2},
        {"type":"BoxCollider","center":[0,0.5,0],"size":[2,1,4],"isTrigger":true}]})", "test");
    ASSERT_NE(proto, nullptr);
    auto* b = proto->root->getComponent<Rigidbody>();
    auto* c = proto->root->getComponent<BoxCollider>();
    // Stops the test before a missing component is dereferenced below.
    ASSERT_TRUE(b && c);
    EXPECT_TRUE(b->isKinematic);
    EXPECT_TRUE(b->useGravity);
    EXPECT_EQ(b->velocity, Vec3(0, 0, 3));
    EXPECT_EQ(b->mass, 2);
    // Exact comparison works because 0.5 and the whole numbers used here have exact float values.
    EXPECT_EQ(c->center, Vec3(0, 0.5f, 0));
    EXPECT_EQ(c->size, Vec3(2, 1, 4));
    EXPECT_TRUE(c->isTrigger);
}

} // namespace
