// The autopilot's look ahead: when a way across the road meets a car, for cars coming towards
// it, driving its way and standing, and for ways that wait for a gap.
#include "game/race/autopilot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace game {
namespace {

using Car = Autopilot::Car;

Autopilot::Self driver(float x, float speed) {
    Autopilot::Self s;
    s.x = x, s.z = 0, s.speed = speed;
    s.halfWidth = 0.9f, s.halfLength = 2.0f;
    s.lateral = 2.5f, s.accel = 6, s.decel = 8, s.floor = 3, s.top = 40;
    return s;
}

constexpr float kHorizon = 5;
// Reach along the road: both half lengths and the margin kept in front; and the time kept
// clear before a car arrives.
constexpr float kReachZ = 2.0f + 2.3f + 0.2f;
constexpr float kReachFollow = 2.0f + 2.3f + 0.6f;  // behind a car going its way, which may brake
constexpr float kSlack = 0.02f;

TEST(AutopilotPlan, TimeToContactInAndOutOfTheLane) {
    struct Case { const char* what; float selfX, speed, toX, atSpeed; Car car; float expected; };
    const Case cases[] = {
        {"oncoming, same lane", 1.1f, 20, 1.1f, 20, {1.1f, 100, -15, 0.9f, 2.3f}, (100 - kReachZ) / 35 - kSlack},
        {"oncoming, next lane", 1.1f, 20, 1.1f, 20, {3.1f, 100, -15, 0.9f, 2.3f}, kHorizon},
        {"slower car ahead, same lane", -1.1f, 30, -1.1f, 30, {-1.1f, 50, 15, 0.9f, 2.3f}, (50 - kReachFollow) / 15 - kSlack},
        {"faster car ahead pulls away", -1.1f, 20, -1.1f, 20, {-1.1f, 30, 25, 0.9f, 2.3f}, kHorizon},
        {"standing car, moving out in time", 1.1f, 20, 3.1f, 20, {1.1f, 60, 0, 0.9f, 2.3f}, kHorizon},
        {"moving across into an oncoming car", 3.1f, 20, -1.1f, 20, {1.1f, 40, -15, 0.9f, 2.3f}, -1},
        {"car alongside blocks the move", 1.1f, 20, 3.1f, 20, {3.1f, 0, 20, 0.9f, 2.3f}, 0},
    };
    for (const Case& c : cases) {
        const float t = Autopilot::timeToContact(driver(c.selfX, c.speed), c.toX, c.atSpeed, {c.car}, kHorizon);
        if (c.expected < 0) {
            EXPECT_LT(t, 1.2f) << c.what;  // reached the car's lane at 0.4..1.2 s, while it is there
            EXPECT_GT(t, 0.3f) << c.what;
        } else {
            EXPECT_NEAR(t, c.expected, 0.06f) << c.what;
        }
    }
}

TEST(AutopilotPlan, BrakingBehindASlowerCarAvoidsContact) {
    const Car slow{0, 30, 10, 0.9f, 2.3f};
    const Autopilot::Self self = driver(0, 25);
    EXPECT_LT(Autopilot::timeToContact(self, 0, 25, {slow}, kHorizon), 2.0f);
    EXPECT_EQ(Autopilot::timeToContact(self, 0, 3, {slow}, kHorizon), kHorizon);
}

TEST(AutopilotPlan, CloserThanTheRoomKeptBrakingStillHelps) {
    // A slower car ahead nearer than the room kept behind it (it cut in, or slowed): braking
    // keeps clear of it, keeping the foot down meets it. Counted from the room there was, both
    // would meet it at once and the brake would look no better than the throttle.
    const Autopilot::Self self = driver(0, 20);
    const Car close{0, kReachFollow - 0.1f, 19, 0.9f, 2.3f};
    EXPECT_EQ(Autopilot::timeToContact(self, 0, 3, {close}, kHorizon), kHorizon);
    EXPECT_GT(Autopilot::timeToContact(self, 0, 25, {close}, kHorizon), 0.05f);
    EXPECT_LT(Autopilot::timeToContact(self, 0, 25, {close}, kHorizon), 0.6f);
}

TEST(AutopilotPlan, TrafficSlowsBehindASlowerCarInItsLane) {
    // When each car comes up a few metres behind a slower one going its way in its own lane.
    struct Case { const char* what; Car car, ahead; float later, vzLater; };
    const float gap = 40 - 2 * 2.3f - 5.0f;  // nose to tail, less the few metres it keeps
    const Case cases[] = {
        {"its way, behind a bus", {1.45f, 0, 18, 0.9f, 2.3f}, {1.45f, 40, 8, 0.9f, 2.3f}, gap / 10, 8},
        {"oncoming, behind a bus", {1.45f, 40, -18, 0.9f, 2.3f}, {1.45f, 0, -8, 0.9f, 2.3f}, gap / 10, -8},
        {"the car ahead is faster", {1.45f, 0, 8, 0.9f, 2.3f}, {1.45f, 40, 18, 0.9f, 2.3f}, 1e9f, 0},
        {"the slower car is in the next lane", {1.45f, 0, 18, 0.9f, 2.3f}, {4.35f, 40, 8, 0.9f, 2.3f}, 1e9f, 0},
        {"the slower car comes the other way", {1.45f, 0, 18, 0.9f, 2.3f}, {1.45f, 40, -8, 0.9f, 2.3f}, 1e9f, 0},
        {"already on its tail", {1.45f, 0, 18, 0.9f, 2.3f}, {1.45f, 6, 8, 0.9f, 2.3f}, 0, 8},
    };
    for (const Case& c : cases) {
        std::vector<Car> cars = {c.car, c.ahead};
        Autopilot::foresee(cars);
        EXPECT_NEAR(cars[0].later, c.later, 1e-3f) << c.what;
        if (c.later < 1e8f) {
            EXPECT_EQ(cars[0].vzLater, c.vzLater) << c.what;
        }
        EXPECT_GT(cars[1].later, 1e8f) << c.what << ": nothing slows the car ahead";
    }
    // Driving towards the pair in the same lane: the one behind the bus is met once it has
    // slowed, though at its own speed it would have stayed ahead.
    const Autopilot::Self self = driver(1.45f, 20);
    std::vector<Car> pair = {{1.45f, 20, 18, 0.9f, 2.3f}, {1.45f, 50, 8, 0.9f, 2.3f}};
    EXPECT_EQ(Autopilot::timeToContact(self, 1.45f, 20, {pair[0]}, kHorizon), kHorizon);
    Autopilot::foresee(pair);
    EXPECT_LT(Autopilot::timeToContact(self, 1.45f, 20, {pair[0]}, kHorizon), kHorizon);
}

TEST(AutopilotPlan, WaitsForAGapBeforeCrossing) {
    // From lane 3.1 to the far lane it has to cross lane 1.1, where a car comes by at once;
    // staying in 3.1 meets the car coming there later. Wait for the first to pass, then cross.
    const std::vector<Car> cars = {{1.1f, 12, -20, 0.9f, 2.3f}, {3.1f, 80, -20, 0.9f, 2.3f}};
    const Autopilot::Self self = driver(3.1f, 10);
    std::vector<Autopilot::Block> blocks;
    Autopilot::blocksAt(self, 10, cars, kHorizon, blocks);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_LT(Autopilot::firstContact(self, 3.1f, blocks, kHorizon), kHorizon);  // stays: met
    EXPECT_LT(Autopilot::firstContact(self, -1.1f, blocks, kHorizon), 1.0f);     // goes now: met

    const std::vector<float> xs = {3.1f, 1.1f, -1.1f};
    std::vector<Autopilot::Way> ways;
    Autopilot::ways(self, xs, blocks, kHorizon, ways);
    const Autopilot::Way* far = nullptr;
    for (const auto& w : ways) if (w.end == 2 && w.clearUntil >= kHorizon) far = &w;
    ASSERT_TRUE(far) << "a way to the far lane that stays clear";
    EXPECT_EQ(far->first, 2) << "straight across";
    EXPECT_GT(far->depart, 0.2f) << "once the car in lane 1.1 has passed";
    EXPECT_LT(far->arrive, 2.6f) << "before the car in lane 3.1 arrives";
}

TEST(AutopilotPlan, BrakingLateKeepsClearWhileThereIsRoomToSlowDown) {
    // At 26 m/s behind a car doing 13, 35 m of room: braking from 26 to 13 takes about 11 m of
    // it, so keeping the speed for a second first still keeps clear; for 2.5 s it does not.
    const Autopilot::Self self = driver(0, 26);
    const std::vector<Car> ahead = {{0, 40, 13, 0.9f, 2.3f}};
    struct Case { float hold; bool clear; };
    for (const Case& c : {Case{0, true}, Case{1, true}, Case{2.5f, false}}) {
        std::vector<Autopilot::Block> blocks;
        Autopilot::blocksAt(self, Autopilot::Pace{26, c.hold, 13}, ahead, 8, blocks);
        EXPECT_EQ(Autopilot::firstContact(self, 0, blocks, 8) >= 8, c.clear) << "speed kept for " << c.hold << " s";
    }
}

TEST(AutopilotPlan, DroppingBackOpensTheLaneBesideACarAlongside) {
    // A car close ahead and one alongside, both as fast as the car: at the cruise from now it
    // meets the one ahead before it is past the one alongside. Dropping back for a second lets
    // the one alongside draw away; then it crosses behind it to the free lane and goes on.
    const std::vector<Car> cars = {{4.35f, 9, 12, 0.9f, 2.3f}, {1.45f, 0, 12, 0.9f, 2.3f}};
    const Autopilot::Self self = driver(4.35f, 12);
    const std::vector<float> xs = {4.35f, 1.45f, -1.45f};
    const float horizon = 8;
    struct Case { const char* what; Autopilot::Pace pace; bool through; };
    const Case cases[] = {
        {"at the cruise from now", {26, 0, 26}, false},
        {"holding its speed", {12, 0, 12}, false},
        {"dropping back, then the cruise", {3, 1, 26}, true},
    };
    for (const Case& c : cases) {
        std::vector<Autopilot::Block> blocks;
        Autopilot::blocksAt(self, c.pace, cars, horizon, blocks);
        std::vector<Autopilot::Way> ways;
        Autopilot::ways(self, xs, blocks, horizon, ways);
        const Autopilot::Way* free = nullptr;
        for (const auto& w : ways) if (w.end == 2 && w.clearUntil >= horizon) free = &w;
        EXPECT_EQ(free != nullptr, c.through) << c.what;
        if (free) EXPECT_GT(free->depart, 0.5f) << c.what << ": once the car alongside has drawn away";
    }
}

TEST(AutopilotPlan, BoxedInEveryWayMeetsACar) {
    // A car in every lane within a second: nothing stays clear; the longest way still shows.
    std::vector<Car> cars;
    for (float lane : {-3.1f, -1.1f, 1.1f, 3.1f}) cars.push_back({lane, 25, -20, 0.9f, 2.3f});
    const Autopilot::Self self = driver(1.1f, 10);
    std::vector<Autopilot::Block> blocks;
    Autopilot::blocksAt(self, 10, cars, kHorizon, blocks);
    std::vector<Autopilot::Way> ways;
    Autopilot::ways(self, {1.1f, -3.1f, -1.1f, 3.1f}, blocks, kHorizon, ways);
    ASSERT_FALSE(ways.empty());
    for (const auto& w : ways) EXPECT_LT(w.clearUntil, 1.0f);
}

// Among oncoming traffic in every lane: the room the cell search finds for each first step.
float mostRoom(const std::array<Autopilot::Move, 3>& moves) {
    float room = -1e9f;
    for (const auto& m : moves) if (m.possible) room = std::max(room, m.room);
    return room;
}

TEST(AutopilotPlan, CellSearchLeavesALaneInTimeOrNotAtAll) {
    // A car coming in its own lane: far off, it gets out of the way with room to spare; at
    // hand, no first step keeps clear of it. Either way the next lanes are free.
    struct Case { const char* what; float carZ; bool clear; };
    const Case cases[] = {{"far off", 60, true}, {"at hand", 7, false}};
    for (const Case& c : cases) {
        const Autopilot::Self self = driver(1.45f, 20);
        const Autopilot::Grid grid = Autopilot::grid(self, 4.9f);
        const std::vector<float> anywhere(size_t(grid.n), 0.0f);
        const auto moves = Autopilot::escape(self, grid, {20, 0, 20}, {{1.45f, c.carZ, -15, 0.9f, 2.3f}}, kHorizon, anywhere);
        if (c.clear) EXPECT_GT(mostRoom(moves), 0.9f) << c.what;
        else EXPECT_LT(mostRoom(moves), 0.0f) << c.what;
    }
}

TEST(AutopilotPlan, AShortHardBrakeLetsAWallAcrossTheRoadPart) {
    // A two-lane road: a slow car in one lane and a fast one in the other meet the car at the
    // same moment at its speed, so there is no way through. Braking hard for two seconds it
    // meets the fast one well before the slow one, with time to change lanes between.
    const Autopilot::Self self = driver(-1.45f, 20);
    const std::vector<Car> wall = {{-1.45f, 72, -4, 0.9f, 2.3f}, {1.45f, 144, -28, 0.9f, 2.3f}};
    const Autopilot::Grid grid = Autopilot::grid(self, 2.0f);
    const std::vector<float> anywhere(size_t(grid.n), 0.0f);
    EXPECT_LT(mostRoom(Autopilot::escape(self, grid, {20, 0, 20}, wall, 6, anywhere)), 0.0f) << "on at its speed";
    EXPECT_GT(mostRoom(Autopilot::escape(self, grid, {3, 2, 20}, wall, 6, anywhere)), 0.0f) << "a short hard brake";
}

TEST(AutopilotPlan, CellSearchMeetsACarQueuedBehindASlowerOneNotThroughIt) {
    // A road one car wide: a fast car closes on a slow one in the car's lane a few metres
    // ahead of it. Driving through the slow one it would arrive within the look ahead; queued
    // behind it, it comes only with it, after the look ahead.
    const Autopilot::Self self = driver(0, 17.5f);
    std::vector<Car> lane = {{0, 60, -5, 0.9f, 2.3f}, {0, 75, -20, 0.9f, 2.3f}};
    const Autopilot::Grid grid = Autopilot::grid(self, 0.05f);
    const std::vector<float> anywhere(size_t(grid.n), 0.0f);
    const float horizon = 2.2f;
    EXPECT_LT(mostRoom(Autopilot::escape(self, grid, {17.5f, 0, 17.5f}, lane, horizon, anywhere)), 0.0f)
        << "taken at its own speed all the way";
    Autopilot::foresee(lane);
    EXPECT_GT(mostRoom(Autopilot::escape(self, grid, {17.5f, 0, 17.5f}, lane, horizon, anywhere)), 0.0f)
        << "queued behind the slow one";
}

} // namespace
} // namespace game
