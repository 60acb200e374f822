#pragma once
// The physics step of each frame: moves the rigid bodies, finds which colliders overlap and
// reports contacts and trigger overlaps; and ray queries against the collider boxes.
//
// Which pairs report what:
//   - Only colliders enabled on active objects take part. Two colliders of the same rigid body
//     never pair (a car's body and its own trigger).
//   - Solid + solid: contacts (onCollisionEnter on the first step of the overlap,
//     onCollisionStay on each later step, onCollisionExit when they part) only when at least
//     one of the two has a non-kinematic Rigidbody.
//   - Trigger + anything: onTriggerEnter/Stay/Exit when at least one of the two has a
//     Rigidbody, kinematic or not. A trigger never produces contacts.
//   - Each side's callbacks go to every component of its collider's object, enabled or not
//     (so a callback can wake a disabled behaviour), and then to the components of its
//     Rigidbody's object when that is an ancestor. Objects that are not active get none.
//   - A collider that is disabled, deactivated or destroyed while overlapping ends its pairs
//     quietly: no exit, no further stay, and an enter again if it comes back while still
//     overlapping. The game counts an exit as "got past" (an overtake, a clear spawn point),
//     which a car switched off in a crash has not done.
//   - The events of a step are decided from the poses at the start of the step and all of them
//     are delivered, even when an earlier callback switched one of the colliders off (the two
//     did touch); what callbacks change is seen by the next step. A recipient destroyed or
//     deactivated meanwhile is skipped; nothing ever calls through a dead object.
//   - Order: by when the two colliders last started taking part (a re-enabled collider counts
//     as new), exits, enters and stays merged; within a pair, the older collider's side first.
#include "engine/physics/geometry.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class Collider;
class Rigidbody;

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0};
    float distance = 0;
};

class PhysicsSystem : public WorldSystem {
public:
    PhysicsSystem() = default;
    ~PhysicsSystem() override;

    Vec3 gravity{0, -9.81f, 0};

    void physicsStep(World& world) override;

    // The closest collider box the ray enters within maxDistance (dir need not be unit
    // length). A ray that starts inside a box does not hit that box.
    bool raycast(const Vec3& origin, const Vec3& dir, float maxDistance, RaycastHit& hit, bool includeTriggers) const;

    // Colliders and bodies enabled on active objects (kept by their onEnable/onDisable).
    size_t colliderCount() const { return colliders_.size(); }
    size_t bodyCount() const { return bodies_.size(); }
    void add(Collider& c);
    void remove(Collider& c);
    void add(Rigidbody& b);
    void remove(Rigidbody& b);

private:
    struct Proxy {
        Collider* collider;
        Rigidbody* body;
        OrientedBox box;
        Vec3 min, max;
        std::uint64_t serial;
        bool trigger;
    };
    enum class Event { Enter, Stay, Exit };
    // An overlap found by this step; raw pointers are fine until the merge below.
    struct Candidate {
        std::uint64_t first, second;  // serials, first < second
        bool trigger;
        Collider *a, *b;              // a has the serial `first`
        Rigidbody *bodyA, *bodyB;
        Vec3 point;
    };
    // A pair kept from one step to the next. Its references carry over to the next step while
    // the pair lasts, so a steady overlap costs no new life tokens.
    struct PairState {
        std::uint64_t first, second;
        bool trigger;
        Ref<Collider> a, b;
        Ref<Rigidbody> bodyA, bodyB;
        Vec3 point;
    };
    struct PendingEvent {
        Event event;
        bool previous;  // in previous_ (an exit), else in next_
        size_t index;
    };
    template <class X, class Y> static int compareKeys(const X& x, const Y& y);

    void integrate(float dt);
    void buildProxies();
    void findPairs();
    void dispatch();
    void deliverSide(const Ref<Collider>& self, const Ref<Rigidbody>& body, const Ref<Collider>& other, bool trigger, Event e,
                     const Vec3& point);
    Rigidbody* bodyOf(const GameObject& go) const;
    Rigidbody* findBody(const Collider& c) const;

    std::vector<Collider*> colliders_;
    // Bodies by their owning object, sorted for the ancestor look-up.
    std::vector<std::pair<const GameObject*, Rigidbody*>> bodies_;
    std::uint64_t nextSerial_ = 1;
    bool orderDirty_ = true;
    bool stepping_ = false;

    // Scratch of one step, kept to spare allocations.
    std::vector<Proxy> proxies_;
    std::vector<int> order_;          // proxies sorted by their lowest z
    std::vector<Candidate> candidates_;
    std::vector<PairState> previous_, next_;
    std::vector<PendingEvent> events_;
};

} // namespace engine
