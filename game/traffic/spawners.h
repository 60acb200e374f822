#pragma once
// A spawn-point set: trigger volumes on the road that know whether a traffic car stands in
// them, handed out at most once until reset, alternating between two groups per side.
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/core/game_types.h"

#include <vector>

namespace game {

class SpawnPoint : public engine::Component {
public:
    bool clear = true;   // no traffic car inside
    bool used = false;   // handed out since the last reset
    int part = 0;        // group 0 or 1

    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    void ResetClear();

    static void describe(engine::TypeBuilder<SpawnPoint>& t);
};

class Spawners : public engine::Component {
public:
    // What GetRandomPosition answers when no free point was found.
    static constexpr engine::Vec3 kNoPosition{0, 0, -100};

    engine::Ref<engine::Transform> leftSide;
    engine::Ref<engine::Transform> rightSide;
    std::vector<engine::Ref<engine::Transform>> leftSideSpawnPoints0;
    std::vector<engine::Ref<engine::Transform>> rightSideSpawnPoints0;
    std::vector<engine::Ref<engine::Transform>> leftSideSpawnPoints1;
    std::vector<engine::Ref<engine::Transform>> rightSideSpawnPoints1;
    // The current group of each side: null until the side is first asked.
    std::vector<engine::Ref<engine::Transform>>* leftSideSpawnPoints = nullptr;
    std::vector<engine::Ref<engine::Transform>>* rightSideSpawnPoints = nullptr;

    void start() override;

    engine::Vec3 GetRandomPosition(RoadLine roadLine);
    void ResetClearing();
    void EnableSpawners(bool enable);

    static void describe(engine::TypeBuilder<Spawners>& t);

private:
    engine::Vec3 pick(std::vector<engine::Ref<engine::Transform>>*& current,
                      std::vector<engine::Ref<engine::Transform>>& group0,
                      std::vector<engine::Ref<engine::Transform>>& group1);
};

} // namespace game
