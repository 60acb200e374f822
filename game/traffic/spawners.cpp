/*
 * Hands out places where a traffic car can appear without landing on another one. Each SpawnPoint
 * keeps its own clear flag from the trigger events, and Spawners sorts the points into two groups
 * per road side at start. GetRandomPosition draws from the side's current group, marks the point
 * used and switches to the other group. A used point stays taken until ResetClearing, so callers
 * have to reset between rounds of spawning.
 */
#include "game/traffic/spawners.h"

#include "engine/core/random.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/scene/registry.h"

namespace game {

void SpawnPoint::onTriggerEnter(engine::Collider& other) {
    if (other.gameObject().compareTag("TrafficCar")) clear = false;
}

// Needed besides the enter event: when two cars overlap the volume and one leaves, the exit sets
// clear to true, and the stay report of the remaining car sets it back to false.
void SpawnPoint::onTriggerStay(engine::Collider& other) {
    if (other.gameObject().compareTag("TrafficCar")) clear = false;
}

void SpawnPoint::onTriggerExit(engine::Collider& other) {
    if (other.gameObject().compareTag("TrafficCar")) clear = true;
}

// Sets clear without looking at what is inside; a car still standing there is noticed again at its
// next trigger report.
void SpawnPoint::ResetClear() {
    clear = true;
    used = false;
}

void SpawnPoint::describe(engine::TypeBuilder<SpawnPoint>& t) {
    t.field("clear", &SpawnPoint::clear).field("used", &SpawnPoint::used).field("part", &SpawnPoint::part).method("ResetClear", &SpawnPoint::ResetClear);
}

// Adds to whatever the group lists already hold. Inactive children, children without a SpawnPoint
// and points whose part is neither 0 nor 1 join no group.
void Spawners::start() {
    auto sort = [](const engine::Ref<engine::Transform>& side, std::vector<engine::Ref<engine::Transform>>& group0,
                   std::vector<engine::Ref<engine::Transform>>& group1) {
        if (!side) return;
        for (engine::Transform* child : side->children()) {
            if (!child->gameObject().activeSelf()) continue;
            auto* point = child->gameObject().getComponent<SpawnPoint>();
            if (!point) continue;
            if (point->part == 0) group0.emplace_back(child);
            else if (point->part == 1) group1.emplace_back(child);
        }
    };
    sort(leftSide, leftSideSpawnPoints0, leftSideSpawnPoints1);
    sort(rightSide, rightSideSpawnPoints0, rightSideSpawnPoints1);
}

// Makes a single random draw. On failure neither the point nor the current group changes, so the
// caller can simply try again.
engine::Vec3 Spawners::pick(std::vector<engine::Ref<engine::Transform>>*& current,
                            std::vector<engine::Ref<engine::Transform>>& group0,
                            std::vector<engine::Ref<engine::Transform>>& group1) {
    if (!current) current = &group0;
    // An empty group has nothing to hand out (the unguarded pick would index past the end).
    if (current->empty()) return kNoPosition;
    engine::Transform* t = (*current)[size_t(engine::Random::range(0, int(current->size())))].get();
    SpawnPoint* point = t ? t->gameObject().getComponent<SpawnPoint>() : nullptr;
    // Both conditions matter: a point handed out a moment ago may still be clear because its car
    // has not reached the volume yet, and only used keeps it from being given twice.
    if (!point || !point->clear || point->used) return kNoPosition;
    point->used = true;
    // The switch happens only on success, so successive cars on one side come from groups 0, 1, 0
    // and so on.
    current = (current == &group0) ? &group1 : &group0;
    return t->position();
}

// Tries twice, both times in the same group, since a failed pick does not switch. With one free
// point among four, the two draws find it with a chance of 7 in 16, so kNoPosition means "not
// found this time", not "side full".
engine::Vec3 Spawners::GetRandomPosition(RoadLine roadLine) {
    auto ask = [&](std::vector<engine::Ref<engine::Transform>>*& current, std::vector<engine::Ref<engine::Transform>>& g0,
                   std::vector<engine::Ref<engine::Transform>>& g1) {
        engine::Vec3 p = pick(current, g0, g1);
        if (p != kNoPosition) return p;
        return pick(current, g0, g1);
    };
    switch (roadLine) {
        case RoadLine::Right: return ask(rightSideSpawnPoints, rightSideSpawnPoints0, rightSideSpawnPoints1);
        case RoadLine::Left: return ask(leftSideSpawnPoints, leftSideSpawnPoints0, leftSideSpawnPoints1);
    }
    return kNoPosition;
}

void Spawners::ResetClearing() {
    for (auto* list : {&leftSideSpawnPoints0, &leftSideSpawnPoints1, &rightSideSpawnPoints0, &rightSideSpawnPoints1})
        for (auto& t : *list)
            if (t) if (auto* p = t->gameObject().getComponent<SpawnPoint>()) p->ResetClear();
}

// Goes through the children of both sides, including those start left out of the groups. Only the
// box colliders change; clear and used keep their last values, so a reset may be needed after
// switching back on.
void Spawners::EnableSpawners(bool enable) {
    for (auto* side : {&leftSide, &rightSide}) {
        if (!*side) continue;
        for (engine::Transform* child : (*side)->children())
            if (auto* box = child->gameObject().getComponent<engine::BoxCollider>()) box->setEnabled(enable);
    }
}

void Spawners::describe(engine::TypeBuilder<Spawners>& t) {
    t.field("leftSide", &Spawners::leftSide)
        .field("rightSide", &Spawners::rightSide)
        .field("leftSideSpawnPoints0", &Spawners::leftSideSpawnPoints0)
        .field("rightSideSpawnPoints0", &Spawners::rightSideSpawnPoints0)
        .field("leftSideSpawnPoints1", &Spawners::leftSideSpawnPoints1)
        .field("rightSideSpawnPoints1", &Spawners::rightSideSpawnPoints1)
        .method("ResetClearing", &Spawners::ResetClearing)
        .method("EnableSpawners", &Spawners::EnableSpawners);
}

ENGINE_COMPONENT(SpawnPoint)
ENGINE_COMPONENT(Spawners)

} // namespace game
