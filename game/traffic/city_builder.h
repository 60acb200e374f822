#pragma once
// Streams the road: one instance of every road block of the level, laid end to end 94 units
// apart, the next block picked from one of two index tables at random and moved to the front.
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

#include <string>
#include <vector>

namespace game {

class CityBuilder : public engine::Component {
public:
    std::vector<std::string> cityBlockName;                 // block templates under "Levels/"
    std::vector<engine::Ref<engine::GameObject>> cityBlock; // one instance per name (null: did not load)
    std::vector<int> cityBlock1Num;                         // per step, an index into cityBlock
    std::vector<int> cityBlock2Num;                         // at least as long as the first
    int curIndexBlock = 0;
    engine::Vec3 curOffsetV3{0, 0, 0};
    engine::Vec3 offset{0, 0, 94};

    void awake() override;
    void start() override;

    // Adds one road block ahead.
    void Build();

    static void describe(engine::TypeBuilder<CityBuilder>& t);

private:
    bool validBlock(int index) const;
    // Drops table entries that name no loaded block and evens out the two tables (logged).
    void checkTables();
};

// A trigger in a block that asks for one more block the first time the player drives in.
class CityBuildCollider : public engine::Component {
public:
    bool triggered = false;
    engine::Ref<CityBuilder> cityBuilder;

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;

    static void describe(engine::TypeBuilder<CityBuildCollider>& t);
};

} // namespace game
