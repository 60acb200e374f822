#include "engine/physics/physics_system.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

namespace engine {

namespace {
// Every world gets a physics system.
[[maybe_unused]] const bool kRegistered = (World::registerDefaultSystem([] { return std::make_unique<PhysicsSystem>(); }), true);

enum class PairKind { None, Contact, Trigger };
} // namespace

PhysicsSystem::~PhysicsSystem() {
    for (Collider* c : colliders_) { c->system_ = nullptr; c->slot_ = -1; }
    for (auto& [owner, b] : bodies_) b->system_ = nullptr;
}

// ---------------------------------------------------------------- membership

void PhysicsSystem::add(Collider& c) {
    if (c.system_ == this) return;
    if (c.system_) c.system_->remove(c);
    c.system_ = this;
    c.slot_ = int(colliders_.size());
    // A fresh serial each time it (re)joins: pairs from before it left end quietly.
    c.serial_ = nextSerial_++;
    colliders_.push_back(&c);
    orderDirty_ = true;
}

void PhysicsSystem::remove(Collider& c) {
    if (c.system_ != this) return;
    const size_t i = size_t(c.slot_);
    Collider* last = colliders_.back();
    colliders_[i] = last;
    last->slot_ = int(i);
    colliders_.pop_back();
    c.system_ = nullptr;
    c.slot_ = -1;
    orderDirty_ = true;
}

void PhysicsSystem::add(Rigidbody& b) {
    if (b.system_ == this) return;
    if (b.system_) b.system_->remove(b);
    b.system_ = this;
    const std::pair<const GameObject*, Rigidbody*> entry{&b.gameObject(), &b};
    bodies_.insert(std::upper_bound(bodies_.begin(), bodies_.end(), entry,
                                    [](const auto& x, const auto& y) { return std::less<const GameObject*>()(x.first, y.first); }),
                   entry);
}

void PhysicsSystem::remove(Rigidbody& b) {
    if (b.system_ != this) return;
    bodies_.erase(std::find_if(bodies_.begin(), bodies_.end(), [&b](const auto& e) { return e.second == &b; }));
    b.system_ = nullptr;
}

Rigidbody* PhysicsSystem::bodyOf(const GameObject& go) const {
    auto it = std::lower_bound(bodies_.begin(), bodies_.end(), &go, [](const auto& e, const GameObject* g) { return std::less<const GameObject*>()(e.first, g); });
    return (it != bodies_.end() && it->first == &go) ? it->second : nullptr;
}

Rigidbody* PhysicsSystem::findBody(const Collider& c) const {
    if (bodies_.empty()) return nullptr;
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (Rigidbody* b = bodyOf(t->gameObject())) return b;
    return nullptr;
}

// ---------------------------------------------------------------- the step

void PhysicsSystem::physicsStep(World& world) {
    if (stepping_) return;  // a callback cannot start another step inside this one
    stepping_ = true;
    integrate(world.deltaTime());
    buildProxies();
    findPairs();
    dispatch();
    stepping_ = false;
}

void PhysicsSystem::integrate(float dt) {
    if (dt <= 0) return;
    for (auto& [owner, b] : bodies_) {
        if (b->isKinematic) continue;
        if (b->useGravity) b->velocity += gravity * dt;
        if (b->velocity == Vec3(0)) continue;
        Transform& t = b->transform();
        t.setPosition(t.position() + b->velocity * dt);
    }
}

void PhysicsSystem::buildProxies() {
    proxies_.resize(colliders_.size());
    for (size_t i = 0; i < colliders_.size(); ++i) {
        Collider* c = colliders_[i];
        Proxy& p = proxies_[i];
        p.collider = c;
        p.body = findBody(*c);
        p.box = c->worldBox();
        const Bounds b = p.box.bounds();
        p.min = b.min();
        p.max = b.max();
        p.serial = c->serial_;
        p.trigger = c->isTrigger;
    }
}

namespace {
PairKind classify(const Rigidbody* ba, bool ta, const Rigidbody* bb, bool tb) {
    if (ba && ba == bb) return PairKind::None;
    if (ta || tb) return (ba || bb) ? PairKind::Trigger : PairKind::None;
    const bool dynamic = (ba && !ba->isKinematic) || (bb && !bb->isKinematic);
    return dynamic ? PairKind::Contact : PairKind::None;
}
} // namespace

// Pairs sort by the serials of their colliders, then solid before trigger.
template <class X, class Y>
int PhysicsSystem::compareKeys(const X& x, const Y& y) {
    if (x.first != y.first) return x.first < y.first ? -1 : 1;
    if (x.second != y.second) return x.second < y.second ? -1 : 1;
    if (x.trigger != y.trigger) return x.trigger ? 1 : -1;
    return 0;
}

void PhysicsSystem::findPairs() {
    const size_t n = proxies_.size();
    // Sort and sweep along z, the road's length. The order of the last step is nearly right
    // (cars move a little per frame), so an insertion sort finishes it in about one pass.
    auto zLess = [this](int i, int j) { return proxies_[size_t(i)].min.z < proxies_[size_t(j)].min.z; };
    if (orderDirty_ || order_.size() != n) {
        order_.resize(n);
        std::iota(order_.begin(), order_.end(), 0);
        std::sort(order_.begin(), order_.end(), zLess);
        orderDirty_ = false;
    } else {
        for (size_t i = 1; i < n; ++i) {
            const int v = order_[i];
            size_t j = i;
            while (j > 0 && zLess(v, order_[j - 1])) { order_[j] = order_[j - 1]; --j; }
            order_[j] = v;
        }
    }

    candidates_.clear();
    for (size_t ii = 0; ii < n; ++ii) {
        const Proxy& a = proxies_[size_t(order_[ii])];
        for (size_t jj = ii + 1; jj < n; ++jj) {
            const Proxy& b = proxies_[size_t(order_[jj])];
            if (b.min.z > a.max.z) break;
            if (b.min.x > a.max.x || b.max.x < a.min.x || b.min.y > a.max.y || b.max.y < a.min.y) continue;
            const PairKind kind = classify(a.body, a.trigger, b.body, b.trigger);
            if (kind == PairKind::None) continue;
            if (!geometry::overlaps(a.box, b.box)) continue;
            const Proxy& lo = a.serial < b.serial ? a : b;
            const Proxy& hi = a.serial < b.serial ? b : a;
            Candidate& c = candidates_.emplace_back();
            c.first = lo.serial;
            c.second = hi.serial;
            c.trigger = kind == PairKind::Trigger;
            c.a = lo.collider;
            c.b = hi.collider;
            c.bodyA = lo.body;
            c.bodyB = hi.body;
            // Triggers report no point.
            c.point = c.trigger ? Vec3(0) : (lo.box.closestPoint(hi.box.center) + hi.box.closestPoint(lo.box.center)) * 0.5f;
        }
    }
    std::sort(candidates_.begin(), candidates_.end(), [](const Candidate& x, const Candidate& y) { return compareKeys(x, y) < 0; });
}

void PhysicsSystem::dispatch() {
    // First the merge of last step's pairs with this step's, without any callback: every
    // reference a callback could outlive is taken here. Then the events, in pair order.
    next_.clear();
    next_.reserve(candidates_.size());
    events_.clear();
    size_t i = 0, j = 0;
    while (i < previous_.size() || j < candidates_.size()) {
        const int order = i == previous_.size() ? 1 : j == candidates_.size() ? -1 : compareKeys(previous_[i], candidates_[j]);
        if (order < 0) {
            PairState& p = previous_[i];
            // Both still taking part, with the serials they had: the pair really parted (or no
            // longer qualifies). Otherwise one of them left and the pair ends quietly.
            Collider* a = p.a.get();
            Collider* b = p.b.get();
            if (a && b && a->system_ == this && b->system_ == this && a->serial_ == p.first && b->serial_ == p.second) {
                p.bodyA.reset(findBody(*a));
                p.bodyB.reset(findBody(*b));
                events_.push_back({Event::Exit, true, i});
            }
            ++i;
            continue;
        }
        const Candidate& c = candidates_[j++];
        if (order > 0) {
            PairState& s = next_.emplace_back();
            s.first = c.first;
            s.second = c.second;
            s.trigger = c.trigger;
            s.a.reset(c.a);
            s.b.reset(c.b);
            s.bodyA.reset(c.bodyA);
            s.bodyB.reset(c.bodyB);
            s.point = c.point;
            events_.push_back({Event::Enter, false, next_.size() - 1});
        } else {
            PairState& s = next_.emplace_back(std::move(previous_[i++]));
            if (s.bodyA.raw() != c.bodyA || !s.bodyA) s.bodyA.reset(c.bodyA);
            if (s.bodyB.raw() != c.bodyB || !s.bodyB) s.bodyB.reset(c.bodyB);
            s.point = c.point;
            events_.push_back({Event::Stay, false, next_.size() - 1});
        }
    }
    // Callbacks may switch colliders on and off (that only edits colliders_), never these lists.
    for (const PendingEvent& ev : events_) {
        const PairState& p = ev.previous ? previous_[ev.index] : next_[ev.index];
        deliverSide(p.a, p.bodyA, p.b, p.trigger, ev.event, p.point);
        deliverSide(p.b, p.bodyB, p.a, p.trigger, ev.event, p.point);
    }
    previous_.swap(next_);
    next_.clear();
}

void PhysicsSystem::deliverSide(const Ref<Collider>& self, const Ref<Rigidbody>& body, const Ref<Collider>& other, bool trigger,
                                Event e, const Vec3& point) {
    // Every pointer is re-read through its reference before each call: a callback may end any
    // of them. A live collider or body means a live object (components die with their object).
    for (int t = 0; t < 2; ++t) {
        for (size_t k = 0;; ++k) {
            Collider* me = self.get();
            Collider* o = other.get();
            if (!me || !o) return;
            GameObject* go = &me->gameObject();
            if (t == 1) {
                Rigidbody* b = body.get();
                if (!b || &b->gameObject() == go) return;
                go = &b->gameObject();
            }
            if (!go->activeInHierarchy()) break;
            // Indexed, re-reading the list: a callback may add components to the object.
            const auto& list = go->components();
            if (k >= list.size()) break;
            Component* c = list[k].get();
            if (!c->alive()) continue;
            if (trigger) {
                switch (e) {
                    case Event::Enter: c->onTriggerEnter(*o); break;
                    case Event::Stay: c->onTriggerStay(*o); break;
                    case Event::Exit: c->onTriggerExit(*o); break;
                }
            } else {
                const Collision hit{&o->gameObject(), o, point};
                switch (e) {
                    case Event::Enter: c->onCollisionEnter(hit); break;
                    case Event::Stay: c->onCollisionStay(hit); break;
                    case Event::Exit: c->onCollisionExit(hit); break;
                }
            }
        }
    }
}

// ---------------------------------------------------------------- queries

bool PhysicsSystem::raycast(const Vec3& origin, const Vec3& dir, float maxDistance, RaycastHit& hit, bool includeTriggers) const {
    const float len = glm::length(dir);
    if (!(len > 0) || !std::isfinite(len) || !(maxDistance >= 0)) return false;
    const Vec3 unit = dir / len;
    bool found = false;
    float best = maxDistance;
    std::uint64_t bestSerial = 0;
    for (Collider* c : colliders_) {
        if (c->isTrigger && !includeTriggers) continue;
        float d;
        if (!geometry::rayEnters(c->worldBox(), origin, unit, d) || d > best) continue;
        // Equal distances go to the older collider, so a tie never depends on list order.
        if (found && d == best && c->serial_ > bestSerial) continue;
        found = true;
        best = d;
        bestSerial = c->serial_;
        hit.collider = c;
        hit.distance = d;
        hit.point = origin + unit * d;
    }
    return found;
}

} // namespace engine
