#pragma once
// A demo driver for tests, benchmarks and the soak run. It only looks at the scene the way a
// player looks at the screen (where the cars are, how big they are, which way they face, how its
// own car moves) and only touches the input devices: held Up/Down/Left/Right keys, the tilt when
// tilt steering is on, and the Fire key when the fire button shows.
#include "engine/core/math.h"
#include "engine/scene/object.h"

#include <array>
#include <unordered_map>
#include <vector>

namespace engine {
class World;
class GameObject;
class Transform;
struct InputState;
}

namespace game {

class Autopilot {
public:
    // Writes this frame's input; call before the frame, after the devices were read.
    void drive(engine::World& world);

    // What it is heading for (for tests and debugging).
    float targetX() const { return targetX_; }
    float targetSpeed() const { return targetV_; }
    float cruiseSpeed() const { return cruise_; }
    bool braking() const { return braking_; }
    int shotsFired() const { return shots_; }

    // One car on the road as the driver sees it; x and z are its centre, vz its speed along the
    // road (negative: oncoming). A car coming up behind a slower one in its lane takes that
    // one's speed, vzLater, from `later` seconds on. Public for the planner's own tests.
    struct Car {
        float x, z, vz, halfWidth, halfLength;
        float later = 1e9f, vzLater = 0;
        float zAt(float t) const { return t <= later ? z + vz * t : z + vz * later + vzLater * (t - later); }
    };
    // When each car comes up behind a slower one ahead of it in its lane (traffic slows to the
    // speed of the car ahead a few metres behind it, as anyone watching sees): fills in `later`
    // and `vzLater`.
    static void foresee(std::vector<Car>& cars);
    // What the driver knows about its own car: where it is, how fast it goes and how quickly it
    // answers the controls (learnt by watching it, not by reading its numbers).
    struct Self {
        float x = 0, z = 0, speed = 0;
        float halfWidth = 0.9f, halfLength = 2.2f;
        float lateral = 2.4f;    // units/s sideways at full steering
        float accel = 5.0f;      // units/s² under the throttle
        float decel = 7.0f;      // units/s² under the brake
        float floor = 3.0f;      // the brake takes the car no slower than this
        float top = 1e9f;        // the throttle takes it no faster than this
    };
    // A way of going on over the next seconds: towards speed `first` for `hold` seconds, then
    // towards `then`.
    struct Pace { float first, hold, then; };
    // How far along the road the car gets in t seconds at that pace, from where it is.
    static float distanceAt(const Self& self, const Pace& pace, float t);
    // Where the car's centre must not be while the speed goes towards v (or follows the pace):
    // the cars' reach across the road (xLo..xHi) over the seconds t0..t1 they are level with it.
    struct Block { float xLo, xHi, t0, t1; };
    static void blocksAt(const Self& self, float v, const std::vector<Car>& cars, float horizon, std::vector<Block>& out);
    static void blocksAt(const Self& self, const Pace& pace, const std::vector<Car>& cars, float horizon,
                         std::vector<Block>& out);
    // Seconds until the car, moving straight to x at full steering, first meets a block;
    // `horizon` when it meets none.
    static float firstContact(const Self& self, float x, const std::vector<Block>& blocks, float horizon);
    // The same for cars, at speed v.
    static float timeToContact(const Self& self, float x, float v, const std::vector<Car>& cars, float horizon);

    // A way across the road through the blocks, over a few positions (xs[0] is where the car
    // is): it may wait for a gap, move, wait again. Where it ends, when it gets there and until
    // when it can stay there; how it starts: the first position it heads for (0: stays) and
    // when it leaves for it.
    struct Way { int end = 0; float arrive = 0, clearUntil = 0; int first = 0; float depart = 0; };
    // Every place the car can reach without meeting a block, each at the earliest time.
    static void ways(const Self& self, const std::vector<float>& xs, const std::vector<Block>& blocks, float horizon,
                     std::vector<Way>& out);

    // Driving among oncoming traffic in every lane, the road across is thought of as cells,
    // each as wide as the steering takes the car in one time step, fixed to the road.
    struct Grid { float x0 = 0, cell = 0.1f, step = 0.04f; int n = 1, at = 0; };
    static Grid grid(const Self& self, float maxPos);
    // What a pace allows for each first step (left, stay, right): the most room it can keep
    // round every car all the way to the horizon (sideways, in metres; negative: it meets one),
    // and what the best such way costs (placeCost: of ending in each cell, one per cell).
    struct Move { bool possible = false; float room = 0, cost = 0, endX = 0; };
    static std::array<Move, 3> escape(const Self& self, const Grid& grid, const Pace& pace, const std::vector<Car>& cars,
                                      float horizon, const std::vector<float>& placeCost);

private:
    struct Track {
        engine::Vec3 position{0};
        long long frame = -1;
        float vz = 0;
    };
    void reset();
    void see(engine::World& world, float dt);
    void learn(float dt, float dx, float dv);
    bool plan(float dt);  // false: no way stays clear
    void planAmongOncoming(float dt);
    float placeCost(float x, bool wantCrate, float crateX) const;
    bool wantsCrate(float& crateX) const;
    void fireIfLined(engine::World& world, engine::InputState& in);
    float lanePenalty(float x) const;
    bool loaded() const;   // the fire button shows a shell ready

    engine::Ref<engine::GameObject> player_;
    std::unordered_map<const engine::GameObject*, Track> tracks_;
    std::unordered_map<const engine::GameObject*, Track> seenNow_;  // this frame's, kept for its room
    std::vector<Car> cars_;
    std::vector<Car> oncomingCars_;  // the ones that set the pace: boxed in by these, slow down
    std::vector<Block> blocks_, oncomingBlocks_;
    std::vector<Way> ways_;
    float goalX_ = 0;            // where the chosen way ends
    Self self_;
    bool fresh_ = true;          // no frame of this car seen yet
    long long lastFrame_ = -1;
    float maxPos_ = 3;           // how far across the road the car can go, from the edge lines
    float sight_ = 150;          // how far ahead cars show through the haze
    // How much of each lane's traffic comes towards the car, 0..1, from what passed lately.
    std::array<float, 4> oncoming_{};
    std::array<float, 4> seen_{-1, -1, -1, -1};  // the same, from the first car seen there (−1: none yet)
    std::array<float, 4> load_{};    // oncoming cars in view in each lane, lately
    float cruise_ = 8;           // the speed it is happy to drive at; lower when boxed in
    float targetX_ = 0;
    // Among oncoming traffic: what it chose last frame (it keeps to a choice), and a hard brake
    // under way (its speed and until when, on its own clock).
    int lastMove_ = 0, lastPace_ = 0;
    float clock_ = 0;
    Pace hardBrake_{0, 0, 0};
    // From lane to lane: dropping back under way (its speed and the seconds left of it).
    Pace dropBack_{0, 0, 0};
    float targetV_ = 0;
    bool braking_ = false;
    // What it did last frame, to learn how the car answers.
    int lastSteer_ = 0;
    bool lastThrottle_ = false, prevThrottle_ = false;  // last frame, the one before
    bool lastBrake_ = false, prevBrake_ = false;
    float throttleHeld_ = 0;     // seconds the throttle has been held without the speed rising

    // Tank mode: the fire button, the muzzle and the supply crate, as seen on screen.
    engine::Ref<engine::GameObject> fireButton_;
    engine::Ref<engine::Transform> muzzle_;
    engine::Ref<engine::GameObject> crate_;
    long long lookedForTank_ = -1000;
    bool fireHeld_ = false;
    float fireWait_ = 0;
    int shots_ = 0;
};

} // namespace game
