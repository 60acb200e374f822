/*
 * Builds an endless road by moving ready-made block instances to its front end instead of creating
 * new ones during the drive. CityBuilder makes one inactive instance per block name in awake and
 * checks both index tables against them, which has to be finished before start lays the first
 * stretch. After that, each CityBuildCollider asks for one more block when the player enters it.
 * All blocks go through Build, which keeps its place in two fields: curIndexBlock for the next
 * table step and curOffsetV3 for where the next block goes.
 */
#include "game/traffic/city_builder.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

namespace game {

namespace {
constexpr int kStartBlocks = 3;
}

// Instances become children of this object and stay inactive until Build places them. A failed
// template is logged and costs only its own block, since the table checks below and in Build skip
// the empty slot.
void CityBuilder::awake() {
    cityBlock.clear();
    for (size_t i = 0; i < cityBlockName.size(); ++i) {
        engine::GameObject* block = world().instantiate("Levels/" + cityBlockName[i], engine::Vec3(0), engine::Quat(1, 0, 0, 0), &transform());
        if (!block) {
            engine::log::error("LEVEL", gameObject().name() + ": cityBlockName[" + std::to_string(i) + "] \"" + cityBlockName[i] +
                                            "\" does not load; the road runs without it");
        } else {
            block->setActive(false);
        }
        // Kept as a null slot so the tables' indices still mean the same blocks.
        cityBlock.emplace_back(block);
    }
    checkTables();
}

// False for a negative index, for one past the end and for a slot whose template did not load.
// Build relies on this when it uses -1 for "no entry".
bool CityBuilder::validBlock(int index) const {
    return index >= 0 && size_t(index) < cityBlock.size() && cityBlock[size_t(index)];
}

// With four loaded blocks, tables {0, 9, 2} and {1, 1, 3} become {0, 2} and {1, 3}: the 9 is bad,
// so step 1 goes from both. Dropping it from one table only would pair the later steps wrongly.
void CityBuilder::checkTables() {
    const std::string level = gameObject().name();
    // Entries that name no block are left out; the pairs of the two tables stay aligned by
    // dropping the step from both.
    std::vector<int> t1, t2;
    const size_t steps = cityBlock1Num.size();
    if (cityBlock2Num.size() < steps)
        engine::log::error("LEVEL", level + ": cityBlock2Num has " + std::to_string(cityBlock2Num.size()) + " entries, fewer than the " +
                                        std::to_string(steps) + " of cityBlock1Num; the steps past its end are left out");
    for (size_t i = 0; i < steps; ++i) {
        if (i >= cityBlock2Num.size()) break;
        // Both entries are tested before deciding, so a step that is bad in both tables logs both
        // errors.
        bool ok = true;
        if (!validBlock(cityBlock1Num[i])) {
            engine::log::error("LEVEL", level + ": cityBlock1Num[" + std::to_string(i) + "] = " + std::to_string(cityBlock1Num[i]) +
                                            " names no block; step left out");
            ok = false;
        }
        if (!validBlock(cityBlock2Num[i])) {
            engine::log::error("LEVEL", level + ": cityBlock2Num[" + std::to_string(i) + "] = " + std::to_string(cityBlock2Num[i]) +
                                            " names no block; step left out");
            ok = false;
        }
        if (ok) {
            t1.push_back(cityBlock1Num[i]);
            t2.push_back(cityBlock2Num[i]);
        }
    }
    // The second table's extra steps (allowed) are kept; only checked ones are.
    for (size_t i = steps; i < cityBlock2Num.size(); ++i) if (validBlock(cityBlock2Num[i])) t2.push_back(cityBlock2Num[i]);
    cityBlock1Num = std::move(t1);
    cityBlock2Num = std::move(t2);
    if (cityBlock1Num.empty()) engine::log::error("LEVEL", level + ": no usable road-block step; no road is built");
}

void CityBuilder::start() {
    // With the default offset and starting point the blocks land at z = 0, 94 and 188, and
    // curOffsetV3 is left at 282 for the first triggered block.
    for (int i = 0; i < kStartBlocks; ++i) Build();
}

// Moves an existing instance, so a block picked again disappears from its earlier place. The
// tables must therefore keep repeats of an index far enough apart that the player is no longer on
// that block.
void CityBuilder::Build() {
    if (cityBlock1Num.empty()) return;
    // The index is a public, registered field and checkTables may have shortened the table, so a
    // value out of range restarts at step 0.
    if (curIndexBlock < 0 || size_t(curIndexBlock) >= cityBlock1Num.size()) curIndexBlock = 0;
    const size_t step = size_t(curIndexBlock);
    // The upper bound is exclusive: the draw gives 0 or 1, an even choice between the tables.
    const bool second = engine::Random::range(0, 2) == 1;
    // The tables may be rewritten after loading (the rain mode does): check the entry again and
    // fall back to the other table rather than leave a hole in the road.
    const int fromSecond = step < cityBlock2Num.size() ? cityBlock2Num[step] : -1;
    int index = second ? fromSecond : cityBlock1Num[step];
    if (!validBlock(index)) index = second ? cityBlock1Num[step] : fromSecond;
    if (validBlock(index)) {
        engine::GameObject& block = *cityBlock[size_t(index)];
        block.transform().setPosition(curOffsetV3);
        block.setActive(true);
        // Advances only when a block was placed, so a skipped step leaves no gap in the road.
        curOffsetV3 += offset;
    } else {
        engine::log::error("LEVEL", gameObject().name() + ": road-block step " + std::to_string(step) + " names no block; skipped");
    }
    // The step moves on even after a failure, so one bad entry cannot block the steps behind it.
    // The first table's length sets the cycle.
    if (++curIndexBlock >= int(cityBlock1Num.size())) curIndexBlock = 0;
}

void CityBuilder::describe(engine::TypeBuilder<CityBuilder>& t) {
    t.field("cityBlockName", &CityBuilder::cityBlockName)
        .field("cityBlock1Num", &CityBuilder::cityBlock1Num)
        .field("cityBlock2Num", &CityBuilder::cityBlock2Num)
        .field("curIndexBlock", &CityBuilder::curIndexBlock)
        .field("curOffsetV3", &CityBuilder::curOffsetV3)
        .field("offset", &CityBuilder::offset)
        .method("Build", &CityBuilder::Build);
}

void CityBuildCollider::start() {
    // Without a tagged holder the reference stays empty, and entering the trigger then builds
    // nothing.
    if (engine::GameObject* holder = world().findWithTag("CityBuilder")) cityBuilder.reset(holder->getComponent<CityBuilder>());
}

void CityBuildCollider::onTriggerEnter(engine::Collider& other) {
    if (triggered || !other.gameObject().compareTag("Player")) return;
    // Set before the call, so a player with several colliders still gets one block from this
    // trigger.
    triggered = true;
    if (cityBuilder) cityBuilder->Build();
}

void CityBuildCollider::describe(engine::TypeBuilder<CityBuildCollider>& t) {
    t.field("triggered", &CityBuildCollider::triggered).field("cityBuilder", &CityBuildCollider::cityBuilder);
}

ENGINE_COMPONENT(CityBuilder)
ENGINE_COMPONENT(CityBuildCollider)

} // namespace game
