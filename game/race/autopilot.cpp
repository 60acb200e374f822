#include "game/race/autopilot.h"

#include "engine/input/input_state.h"
#include "engine/physics/box_collider.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "game/race/input_controller.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
constexpr float kLanes[4] = {-4.35f, -1.45f, 1.45f, 4.35f};  // the lanes' centres, as the markings show them
constexpr float kRoadEdge = 5.8f;      // the edge lines, as painted
constexpr float kClearSight = 400.0f;  // without fog: as far as the eye goes
constexpr float kRearView = 40.0f;     // what the chase view shows behind
constexpr float kHorizon = 6.0f;       // seconds of the road worth thinking through when boxed in
// The slowest traffic comes towards the car at about this: a way is clear once every car in
// sight could have reached it, which at a crawl takes longer than at speed.
constexpr float kSlowestOncoming = 8.0f;
constexpr float kLongestThought = 12.0f;  // ... but no further ahead than this, however slow
constexpr float kStep = 0.1f;          // seconds per step of that thought
// The car answers the keys within a frame, so little room is needed round another car; more
// closes the gaps between oncoming cars that a player takes.
constexpr float kMarginX = 0.07f;      // room kept beside another car
constexpr float kMarginZ = 0.2f;       // ... and in front of or behind it
// A car going its way may brake at once for one ahead of it: more room behind those.
constexpr float kMarginFollow = 1.5f;
// ... though from lane to lane the driver sees that coming (`foresee`): less room is enough,
// and the gaps in a column of cars it has to cut through stay open to it.
constexpr float kMarginForeseen = 0.6f;
constexpr float kCloseRoom = 0.3f;     // ... and what it keeps once nearer than those
// Traffic coming up behind a slower car in its lane takes its speed about this far behind it.
constexpr float kFollowGap = 5.0f;
constexpr float kSlack = 0.02f;        // seconds kept clear before and after a car, for the steering's slack
constexpr float kCleared = 3.0f;       // a way is open when nothing is met this long
// How a way from lane to lane is weighed: every m/s below the cruise it gives up counts about
// as much as a metre across to a new lane (with the change of goal below), so it changes lanes
// to get past slower cars rather than stay behind them; lanes with oncoming traffic count more.
constexpr float kSpeedCost = 1.0f, kMoveCost = 0.15f, kLaneCost = 1.6f;
// A second waiting between two lanes, per metre off the nearest lane beyond the first kOffLane,
// costs about as much as 3 m/s given up.
constexpr float kWaitCost = 3.0f, kOffLane = 0.2f;
constexpr float kDropBack = 1.0f;      // seconds of dropping back before going on at the cruise
// Below 60 km/h nothing scores: every m/s under that counts up to this much more, in full
// while the emptiest oncoming lane shows kCrowding cars fewer than kCrowded, not at all from
// kCrowded on.
constexpr float kScoring = 60 / 3.6f, kScoringCost = 1.0f, kCrowded = 2.0f, kCrowding = 0.5f;
// Where those lanes are crowded, a way past the slower cars of its own half is a gap among the
// oncoming cars, taken from its own half's lane beside them; from a lane farther off it would
// first have to cross its own half's column. Every lane farther off costs this much, in full
// once the emptiest oncoming lane is crowded, not at all where the push above does the work.
constexpr float kFarLaneCost = 6.0f;
constexpr float kMinCruise = 8.0f;
constexpr float kStartCruise = 8.0f;   // start gently: the traffic ahead is not known yet
// Above about 95 km/h the traffic comes on faster than the steering can take the car out of
// its way: a good driver keeps under that however open the road looks.
constexpr float kMaxCruise = 26.0f;
// Among oncoming traffic in every lane it drives at least this fast (above 60 km/h, where
// driving scores) and finds its way with the cell search.
constexpr float kMinCruiseOncoming = 17.5f;
constexpr float kCell = 0.1f;            // cells across the road at least this wide ...
constexpr float kShortestStep = 0.025f;  // ... and time steps at least this long
constexpr int kMostCells = 128;
// Room round a car counts up to this much sideways; along the road a metre counts a tenth
// of that, as at closing speed a metre along passes in a moment.
constexpr float kEnoughRoom = 1.0f;
constexpr float kAlongPerAcross = 10.0f;
constexpr float kSteerCost = 0.002f;     // per cell steered: no steering for nothing
// How the ways are weighed: room first, then speed, then where it ends; and a little for
// keeping to last frame's choice, so it does not waver between two.
constexpr float kRoomWeight = 50.0f, kSpeedWeight = 0.1f, kKeepChoice = 0.3f;
constexpr float kLongBrake = 2.0f;       // seconds of hard braking that cost all the speed it loses
constexpr float kCruiseRoom = 0.3f;      // at the cruise with this much room: a little faster
constexpr float kGuessSpeed = 14.0f;   // a car seen for the first time, until it has moved
// Shells fly straight down the road and dip a little; what they reach in time is in range.
constexpr float kShotMin = 6.0f, kShotMax = 100.0f;
constexpr float kShellHalfWidth = 0.3f;

void hold(engine::InputState& in, engine::Key key, bool down) {
    // "Pressed" is the frame it went down, whether or not the devices cleared it since.
    const size_t k = size_t(key);
    in.pressed[k] = down && !in.held[k];
    in.held[k] = down;
}

// The solid box of an object, halved, as it looks on the road; false for a car without one in
// use (a parked pool car: hidden, its box switched off).
bool footprint(const engine::GameObject& o, float& halfWidth, float& halfLength) {
    for (auto* box : o.getComponents<engine::BoxCollider>()) {
        if (box->isTrigger || !box->enabled()) continue;
        const engine::Vec3 s = box->size * o.transform().lossyScale();
        halfWidth = std::fabs(s.x) * 0.5f;
        halfLength = std::fabs(s.z) * 0.5f;
        return true;
    }
    return false;
}

int nearestLane(float x) {
    int lane = 0;
    for (int i = 1; i < 4; ++i)
        if (std::fabs(x - kLanes[i]) < std::fabs(x - kLanes[lane])) lane = i;
    return lane;
}

// How far x is from the nearest lane's centre or the edge of where the car can go.
float offLane(float x, float maxPos) {
    float d = std::min(std::fabs(x - maxPos), std::fabs(x + maxPos));
    for (float lane : kLanes) d = std::min(d, std::fabs(x - lane));
    return d;
}

// The part of u in [0, 1] where |a + (b − a)·u| < r, as [lo, hi]; false when empty.
bool within(float a, float b, float r, float& lo, float& hi) {
    const float d = b - a;
    if (std::fabs(d) < 1e-6f) {
        if (std::fabs(a) >= r) return false;
        lo = 0, hi = 1;
        return true;
    }
    float u1 = (-r - a) / d, u2 = (r - a) / d;
    if (u1 > u2) std::swap(u1, u2);
    lo = std::max(u1, 0.0f);
    hi = std::min(u2, 1.0f);
    return lo < hi;
}
// One step of the cell search back from the horizon, for cells lo..hi: from each, the way on
// (staying, or one cell left or right) with the most room at its narrowest point, and of those
// the cheapest. The cells either side of lo..hi must be readable (no room beyond the road).
// No branches and no load taken only sometimes, so the compiler does several cells at once
// (on processors that have them, eight at a time: the same sums, in wider registers).
#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void stepBack(const float* __restrict nextRoom, const float* __restrict nextCost, const int* __restrict nextEnd,
              const float* __restrict here, const float* __restrict after, float* __restrict curRoom,
              float* __restrict curCost, int* __restrict curEnd, int lo, int hi) {
    for (int i = lo; i <= hi; ++i) {
        float bestRoom = nextRoom[i], bestCost = nextCost[i];
        int bestEnd = nextEnd[i];
        // From the left, then from the right.
        auto from = [&](int j) {
            const float a = nextRoom[j], b = after[i];
            const float r = b < a ? b : a;
            const float c = nextCost[j] + kSteerCost;
            const bool better = (r > bestRoom + 1e-4f) | ((r > bestRoom - 1e-4f) & (c < bestCost));
            const int pick = -int(better);
            bestRoom = better ? r : bestRoom;
            bestCost = better ? c : bestCost;
            bestEnd = (nextEnd[j] & pick) | (bestEnd & ~pick);
        };
        from(i - 1);
        from(i + 1);
        const float h = here[i];
        curRoom[i] = h < bestRoom ? h : bestRoom;
        curCost[i] = bestCost;
        curEnd[i] = bestEnd;
    }
}
// The most the gap along the road to a car can change in one step of `step` seconds, while
// the driver's own way moves ownLo..ownHi a step: with room for the rounding, which grows
// with the distance from the start.
float gapChange(const Autopilot::Car& c, float step, float ownLo, float ownHi, float selfZ) {
    const float carLo = std::min(c.vz, c.later < 1e8f ? c.vzLater : c.vz) * step;
    const float carHi = std::max(c.vz, c.later < 1e8f ? c.vzLater : c.vz) * step;
    const float slop = 0.01f + 4e-6f * (std::fabs(selfZ) + std::fabs(c.z));
    return std::max(std::fabs(carHi - ownLo), std::fabs(carLo - ownHi)) * 1.001f + slop;
}
} // namespace

float Autopilot::distanceAt(const Self& s, const Pace& pace, float t) {
    const float lo = std::min(s.floor, s.speed), hi = std::max(s.top, s.speed);
    // From speed v0 towards `want` for d seconds: the distance, and the speed it ends at.
    auto stretch = [&](float v0, float want, float d, float& v1) {
        want = std::clamp(want, lo, hi);
        const float rate = want > v0 ? s.accel : -s.decel;
        const float tSpeed = std::fabs(want - v0) / std::max(std::fabs(rate), 0.1f);
        const float u = std::min(d, tSpeed);
        v1 = u < tSpeed ? v0 + rate * u : want;
        return v0 * u + 0.5f * rate * u * u + want * std::max(d - tSpeed, 0.0f);
    };
    float v1 = s.speed;
    if (t <= pace.hold) return stretch(s.speed, pace.first, t, v1);
    const float held = pace.hold > 0 ? stretch(s.speed, pace.first, pace.hold, v1) : 0.0f;
    return held + stretch(v1, pace.then, t - std::max(pace.hold, 0.0f), v1);
}

void Autopilot::blocksAt(const Self& s, float v, const std::vector<Car>& cars, float horizon, std::vector<Block>& out) {
    blocksAt(s, Pace{v, 0, v}, cars, horizon, out);
}

void Autopilot::blocksAt(const Self& s, const Pace& pace, const std::vector<Car>& cars, float horizon,
                         std::vector<Block>& out) {
    out.clear();
    // Its own way along the road at each step of the thought, the same for every car.
    thread_local std::vector<float> own, ts;
    own.clear();
    ts.clear();
    float ownLo = 1e9f, ownHi = -1e9f;  // the least and the most it moves in one step
    for (float t = 0;; t += kStep) {
        ts.push_back(t);
        own.push_back(s.z + distanceAt(s, pace, t));
        if (own.size() > 1) {
            const float d = own.back() - own[own.size() - 2];
            ownLo = std::min(ownLo, d), ownHi = std::max(ownHi, d);
        }
        if (t >= horizon) break;
    }
    const size_t last = own.size() - 1;
    for (const Car& c : cars) {
        const float reachX = c.halfWidth + s.halfWidth + kMarginX;
        float t0 = 0, g0 = c.z - own[0];
        // The room kept in front and behind; a car in its path already closer than that (it
        // cut in, or slowed) is met once the gap shrinks by more than a little, not at once
        // (else every speed looks as bad as any and it may as well keep its foot down).
        const float touch = c.halfLength + s.halfLength;
        float reachZ = touch + (c.vz > 1 ? kMarginForeseen : kMarginZ);
        if (std::fabs(c.x - s.x) < reachX && std::fabs(g0) < reachZ)
            reachZ = std::clamp(std::fabs(g0) - 0.05f, touch, std::min(reachZ, touch + kCloseRoom));
        // Level with it while |gap| < reachZ; the gap changes smoothly, so steps find the span.
        bool open = false;
        Block b{c.x - reachX, c.x + reachX, 0, 0};
        // While the gap stays farther than it can change in the steps in between from the
        // reach, outside or inside, those steps change nothing.
        const float most = gapChange(c, kStep, ownLo, ownHi, s.z);
        for (size_t k = 1; k <= last; ++k) {
            const float away = open ? reachZ - std::fabs(g0) : std::fabs(g0) - reachZ;
            if (away > 2 * most) {
                k += std::min(size_t(away / most) - 1, last - k + 1);
                if (k > last) break;
                t0 = ts[k - 1], g0 = c.zAt(t0) - own[k - 1];
            }
            const float t1 = ts[k];
            const float g1 = c.zAt(t1) - own[k];
            // Ahead of its reach or behind it all through the step: not level.
            if (!open && ((g0 > reachZ && g1 > reachZ) || (g0 < -reachZ && g1 < -reachZ))) {
                t0 = t1, g0 = g1;
                continue;
            }
            float lo, hi;
            const bool level = within(g0, g1, reachZ, lo, hi);
            if (level && !open) { b.t0 = t0 + kStep * lo; open = true; }
            if (open && (!level || hi < 1)) {
                b.t1 = (level ? t0 + kStep * hi : t0) + kSlack;
                b.t0 -= kSlack;
                out.push_back(b);
                open = false;
            }
            t0 = t1, g0 = g1;
        }
        if (open) { b.t0 -= kSlack; b.t1 = horizon; out.push_back(b); }
    }
}

void Autopilot::foresee(std::vector<Car>& cars) {
    for (Car& c : cars) {
        c.later = 1e9f;
        const float dir = c.vz >= 0 ? 1.0f : -1.0f;
        for (const Car& a : cars) {
            // A slower car ahead of it, the same way, in its lane.
            if (&a == &c || std::fabs(a.x - c.x) > 1.0f || a.vz * dir <= 0 || (a.z - c.z) * dir <= 0) continue;
            const float closing = (c.vz - a.vz) * dir;
            if (closing <= 0.1f) continue;
            const float gap = (a.z - c.z) * dir - a.halfLength - c.halfLength - kFollowGap;
            const float t = std::max(gap, 0.0f) / closing;
            if (t < c.later) c.later = t, c.vzLater = a.vz;
        }
    }
}

float Autopilot::firstContact(const Self& s, float x, const std::vector<Block>& blocks, float horizon) {
    const float lat = std::max(s.lateral, 0.1f);
    const float tA = std::fabs(x - s.x) / lat;
    float first = horizon;
    for (const Block& b : blocks) {
        if (b.t0 >= first) continue;
        const float c = 0.5f * (b.xLo + b.xHi), r = 0.5f * (b.xHi - b.xLo);
        // While moving (0..tA), then standing at x.
        const float pieces[2][4] = {{0, tA, s.x, x}, {tA, horizon, x, x}};
        for (const auto& pc : pieces) {
            const float u0 = std::max(pc[0], b.t0), u1 = std::min({pc[1], b.t1, first});
            if (u0 >= u1) continue;
            const float len = pc[1] - pc[0];
            auto xAt = [&](float t) { return len > 1e-6f ? pc[2] + (pc[3] - pc[2]) * (t - pc[0]) / len : pc[3]; };
            float lo, hi;
            if (within(xAt(u0) - c, xAt(u1) - c, r, lo, hi)) {
                first = std::min(first, u0 + (u1 - u0) * lo);
                break;
            }
        }
    }
    return first;
}

float Autopilot::timeToContact(const Self& s, float x, float v, const std::vector<Car>& cars, float horizon) {
    std::vector<Block> blocks;
    blocksAt(s, v, cars, horizon, blocks);
    return firstContact(s, x, blocks, horizon);
}

void Autopilot::ways(const Self& s, const std::vector<float>& xs, const std::vector<Block>& blocks, float horizon,
                     std::vector<Way>& out) {
    out.clear();
    const size_t n = xs.size();
    if (n == 0) return;
    const float lat = std::max(s.lateral, 0.1f);
    // When each position is free: the gaps between the blocks over it.
    // (The lists are kept from call to call: this runs for every pace every frame.)
    struct Span { float a, b; };
    thread_local std::vector<std::vector<Span>> free;
    thread_local std::vector<Span> busy, banned;
    if (free.size() < n) free.resize(n);
    // (At most one span per block: written in place.)
    if (busy.size() < blocks.size()) busy.resize(blocks.size()), banned.resize(blocks.size());
    for (size_t i = 0; i < n; ++i) {
        free[i].clear();
        size_t nBusy = 0;
        for (const Block& b : blocks) {
            // Level with it already and within its margin where the car is: only moving closer counts.
            if (i == 0 && b.t0 <= 1e-4f - kSlack) continue;
            if (b.xLo < xs[i] && xs[i] < b.xHi && b.t1 > 0 && b.t0 < horizon) busy[nBusy++] = {b.t0, b.t1};
        }
        const auto busyEnd = busy.begin() + std::ptrdiff_t(nBusy);
        std::sort(busy.begin(), busyEnd, [](const Span& p, const Span& q) { return p.a < q.a; });
        float t = 0;
        for (auto it = busy.begin(); it != busyEnd; ++it) {
            const Span& sp = *it;
            if (sp.a > t) free[i].push_back({t, sp.a});
            t = std::max(t, sp.b);
        }
        if (t < horizon) free[i].push_back({t, horizon});
    }
    // Earliest arrival at every (position, gap), as in a shortest-path search.
    struct State { size_t pos; Span gap; float arrive; int first; float depart; bool done; };
    thread_local std::vector<State> states;
    thread_local std::vector<std::vector<int>> index;
    states.clear();
    if (index.size() < n) index.resize(n);
    for (size_t i = 0; i < n; ++i) {
        index[i].clear();
        for (const Span& g : free[i]) {
            index[i].push_back(int(states.size()));
            states.push_back({i, g, 1e30f, 0, 0, false});
        }
    }
    if (free[0].empty() || free[0][0].a > 1e-4f) {
        out.push_back(Way{0, 0, 0, 0, 0});  // already touching something: nowhere to go
        return;
    }
    const int start = index[0][0];
    states[size_t(start)].arrive = 0;
    for (;;) {
        int cur = -1;
        for (size_t k = 0; k < states.size(); ++k)
            if (!states[k].done && states[k].arrive < 1e29f && (cur < 0 || states[k].arrive < states[size_t(cur)].arrive)) cur = int(k);
        if (cur < 0) break;
        State& st = states[size_t(cur)];
        st.done = true;
        out.push_back(Way{int(st.pos), st.arrive, st.gap.b, st.first, st.depart});
        const float from = xs[st.pos];
        for (size_t q = 0; q < n; ++q) {
            if (q == st.pos) continue;
            const float lo = std::min(from, xs[q]), hi = std::max(from, xs[q]);
            const float duration = (hi - lo) / lat;
            // Departures that would sweep through a block while it is there.
            size_t nBanned = 0;
            for (const Block& b : blocks) {
                const float oLo = std::max(b.xLo, lo), oHi = std::min(b.xHi, hi);
                if (oLo >= oHi) continue;
                if (cur == start && b.t0 <= 1e-4f - kSlack && b.xLo < from && from < b.xHi &&
                    (xs[q] - from) * (from - 0.5f * (b.xLo + b.xHi)) > 0) continue;  // moving away from it
                const float t1 = std::fabs(oLo - from) / lat, t2 = std::fabs(oHi - from) / lat;
                banned[nBanned++] = {b.t0 - std::max(t1, t2), b.t1 - std::min(t1, t2)};
            }
            float depart = st.arrive;
            for (bool moved = true; moved;) {
                moved = false;
                for (size_t k = 0; k < nBanned; ++k)
                    if (banned[k].a < depart && depart < banned[k].b) depart = banned[k].b, moved = true;
            }
            if (depart > st.gap.b) continue;  // the gap here closes first
            const float arrive = depart + duration;
            if (arrive > horizon) continue;
            for (int k : index[q]) {
                State& next = states[size_t(k)];
                if (next.gap.a - 1e-4f <= arrive && arrive <= next.gap.b) {
                    if (!next.done && arrive < next.arrive) {
                        next.arrive = arrive;
                        next.first = cur == start ? int(q) : st.first;
                        next.depart = cur == start ? depart : st.depart;
                    }
                    break;
                }
            }
        }
    }
}

Autopilot::Grid Autopilot::grid(const Self& s, float maxPos) {
    Grid g;
    const float lat = std::max(s.lateral, 0.1f);
    g.cell = std::max({kCell, lat * kShortestStep, 2 * maxPos / float(kMostCells - 1)});
    g.step = g.cell / lat;  // one cell sideways at full steering
    g.x0 = -maxPos;
    // Cells fixed to the road, so the same place is thought of the same way frame after frame;
    // the car stands on the nearest.
    g.n = std::clamp(int(std::floor(2 * maxPos / g.cell + 1e-4f)) + 1, 1, kMostCells);
    g.at = std::clamp(int(std::lround((s.x - g.x0) / g.cell)), 0, g.n - 1);
    return g;
}

std::array<Autopilot::Move, 3> Autopilot::escape(const Self& s, const Grid& g, const Pace& pace,
                                                 const std::vector<Car>& cars, float horizon,
                                                 const std::vector<float>& placeCost) {
    std::array<Move, 3> moves{};
    const int n = g.n;
    const float h = g.step;
    const int steps = std::clamp(int(std::ceil(horizon / h)), 1, 1000);

    // Its own way along the road at that pace, step by step.
    thread_local std::vector<float> zs;
    zs.resize(size_t(steps) + 1);
    {
        const float lo = std::min(s.floor, s.speed), hi = std::max(s.top, s.speed);
        float z = s.z, v = s.speed;
        zs[0] = z;
        for (int k = 1; k <= steps; ++k) {
            const float want = std::clamp((float(k) - 0.5f) * h < pace.hold ? pace.first : pace.then, lo, hi);
            const float v1 = want > v ? std::min(want, v + s.accel * h) : std::max(want, v - s.decel * h);
            z += 0.5f * (v + v1) * h;
            v = v1;
            zs[size_t(k)] = z;
        }
    }
    float ownLo = 1e9f, ownHi = -1e9f;  // the least and the most it moves in one step
    for (int k = 1; k <= steps; ++k) {
        const float d = zs[size_t(k)] - zs[size_t(k) - 1];
        ownLo = std::min(ownLo, d), ownHi = std::max(ownHi, d);
    }
    // How much room each cell has at each step: the gap to the nearest car, sideways, or along
    // the road counted kAlongPerAcross times cheaper (at closing speed a metre along the road
    // passes in a moment). More than kEnoughRoom is as good as any.
    // (Plain loops over plain arrays: this runs for every pace every frame.)
    // A step no car comes near shares one row of room enough everywhere; the others get their
    // own row the first time a car does.
    thread_local std::vector<float> roomAt;
    thread_local std::vector<int> rowOf;  // each step's row (0: the shared one)
    roomAt.assign(size_t(n), kEnoughRoom);
    rowOf.assign(size_t(steps) + 1, 0);
    std::array<float, kMostCells> across{};
    for (const Car& c : cars) {
        const float wide = c.halfWidth + s.halfWidth + kMarginX;
        const float along = c.halfLength + s.halfLength + (c.vz > 1 ? kMarginFollow : kMarginZ);
        const int iLo = std::max(0, int(std::ceil((c.x - wide - kEnoughRoom - g.x0) / g.cell)));
        const int iHi = std::min(n - 1, int(std::floor((c.x + wide + kEnoughRoom - g.x0) / g.cell)));
        if (iLo > iHi) continue;
        for (int i = iLo; i <= iHi; ++i) across[size_t(i)] = std::fabs(g.x0 + float(i) * g.cell - c.x) - wide;
        float g0 = c.z - zs[0];
        // While the gap stays farther along the road than `far`, where the room is enough, by
        // more than it can change in the steps in between, those steps change nothing.
        const float most = gapChange(c, h, ownLo, ownHi, s.z);
        const float far = along + kEnoughRoom * kAlongPerAcross + most;
        for (int k = 0; k <= steps; ++k) {
            const float away = std::fabs(g0) - far;
            if (k > 0 && away > 2 * most) {
                k += int(std::min(away / most, float(steps + 2))) - 1;
                if (k > steps) break;
                g0 = c.zAt(float(k - 1) * h) - zs[size_t(k) - 1];
            }
            const float g1 = c.zAt(float(k) * h) - zs[size_t(k)];
            // The least gap along the road during the step.
            const float gap = (g0 < 0) != (g1 < 0) ? 0.0f : std::min(std::fabs(g0), std::fabs(g1));
            g0 = g1;
            const float byAlong = (gap - along) / kAlongPerAcross;
            if (byAlong >= kEnoughRoom) continue;
            if (rowOf[size_t(k)] == 0) {
                rowOf[size_t(k)] = int(roomAt.size() / size_t(n));
                roomAt.resize(roomAt.size() + size_t(n), kEnoughRoom);
            }
            float* const row = roomAt.data() + size_t(rowOf[size_t(k)]) * size_t(n);
            for (int i = iLo; i <= iHi; ++i) {
                const float r = std::max(across[size_t(i)], byAlong);
                row[i] = r < row[i] ? r : row[i];
            }
        }
    }
    auto rowAt = [&](int k) -> const float* { return roomAt.data() + size_t(rowOf[size_t(k)]) * size_t(n); };
    // Back from the horizon: from each cell, the way on with the most room at its narrowest
    // point, and of those the cheapest (where it ends, how much it steers). One array per
    // field with a cell of no room at either end; and only the cells the car can still reach
    // by then from where it stands.
    thread_local std::vector<float> values;
    thread_local std::vector<int> ends;
    const size_t w = size_t(n) + 2;
    values.assign(4 * w, 0.0f);
    ends.assign(2 * w, 0);
    float* nextRoom = values.data() + 1;
    float* nextCost = nextRoom + w;
    float* curRoom = nextCost + w;
    float* curCost = curRoom + w;
    int* nextEnd = ends.data() + 1;
    int* curEnd = nextEnd + w;
    constexpr float kNone = -1e30f;
    nextRoom[-1] = nextRoom[n] = curRoom[-1] = curRoom[n] = kNone;
    const float* last = rowAt(steps);
    for (int i = 0; i < n; ++i) nextRoom[i] = last[i], nextCost[i] = placeCost[size_t(i)], nextEnd[i] = i;
    for (int k = steps - 1; k >= 1; --k) {
        const float* here = rowAt(k);
        const float* after = rowAt(k + 1);
        const int lo = std::max(g.at - k, 0), hi = std::min(g.at + k, n - 1);
        stepBack(nextRoom, nextCost, nextEnd, here, after, curRoom, curCost, curEnd, lo, hi);
        std::swap(curRoom, nextRoom);
        std::swap(curCost, nextCost);
        std::swap(curEnd, nextEnd);
    }
    // The values now hold step 1: the first step's room includes where the car stands now.
    for (int m = -1; m <= 1; ++m) {
        const int j = g.at + m;
        if (j < 0 || j >= n) continue;
        Move& mv = moves[size_t(m + 1)];
        mv.possible = true;
        mv.room = std::min({rowAt(0)[g.at], rowAt(1)[g.at], nextRoom[j]});
        mv.cost = nextCost[j] + (m != 0 ? kSteerCost : 0.0f);
        mv.endX = g.x0 + float(nextEnd[j]) * g.cell;
    }
    return moves;
}

bool Autopilot::loaded() const {
    // The fire button is greyed until a shell is loaded; pressable, it fires.
    const engine::Button* b = fireButton_ ? fireButton_->getComponent<engine::Button>() : nullptr;
    return b && b->enabled();
}

void Autopilot::reset() {
    tracks_.clear();
    cars_.clear();
    self_ = Self{};
    fresh_ = true;
    oncoming_.fill(0);
    seen_.fill(-1);
    load_.fill(0);
    cruise_ = kStartCruise;
    lastMove_ = lastPace_ = 0;
    clock_ = 0;
    hardBrake_ = Pace{0, 0, 0};
    dropBack_ = Pace{0, 0, 0};
    targetX_ = 0;
    targetV_ = 0;
    lastSteer_ = 0;
    lastThrottle_ = prevThrottle_ = false;
    lastBrake_ = prevBrake_ = false;
    throttleHeld_ = 0;
    fireButton_.reset();
    muzzle_.reset();
    crate_.reset();
    lookedForTank_ = -1000;
    fireWait_ = 0;
}

void Autopilot::learn(float dt, float dx, float dv) {
    // Sideways the car answers the same frame; along the road a frame later.
    if (lastSteer_ != 0 && std::fabs(self_.x) < maxPos_ - 0.01f)
        self_.lateral = std::clamp(std::max(self_.lateral, std::fabs(dx) / dt), 0.5f, 10.0f);
    const float a = dv / dt;
    if (prevThrottle_ && !prevBrake_) {
        if (a > 0.3f) {
            self_.accel = 0.8f * self_.accel + 0.2f * a;
            throttleHeld_ = 0;
        } else if (self_.speed > 5 && (throttleHeld_ += dt) > 0.3f) {
            self_.top = self_.speed;  // the throttle gives no more
        }
    } else {
        throttleHeld_ = 0;
    }
    if (self_.speed > self_.top) self_.top = self_.speed;
    if (prevBrake_) {
        if (-a > 0.5f) self_.decel = 0.8f * self_.decel + 0.2f * -a;
        else if (self_.speed < 10) self_.floor = self_.speed;
    }
}

void Autopilot::see(engine::World& world, float dt) {
    const long long frame = world.time().frameCount;
    cars_.clear();
    oncomingCars_.clear();
    std::unordered_map<const engine::GameObject*, Track>& now = seenNow_;
    now.clear();
    const float fade = std::min(dt / 8.0f, 1.0f);
    std::array<float, 4> count{};
    for (engine::GameObject* t : world.findGameObjectsWithTag("TrafficCar")) {
        if (!t->activeInHierarchy()) continue;
        // Out of sight first: the box of a car out of sight need not be looked at.
        const engine::Vec3 p = t->transform().position();
        if (p.z < self_.z - kRearView || p.z > self_.z + sight_) continue;
        Car c{0, 0, 0, 0.95f, 2.3f};
        if (!footprint(*t, c.halfWidth, c.halfLength)) continue;
        c.x = p.x, c.z = p.z;
        // It faces away from where it drives: facing −z it drives the player's way.
        c.vz = t->transform().forward().z < 0 ? kGuessSpeed : -kGuessSpeed;
        auto it = tracks_.find(t);
        if (it != tracks_.end() && it->second.frame == frame - 1) {
            const engine::Vec3 d = p - it->second.position;
            if (std::fabs(d.z) < 5 && std::fabs(d.x) < 1) c.vz = d.z / dt;  // else it was put back on the road
        }
        now[t] = Track{p, frame, c.vz};
        cars_.push_back(c);
        if (c.vz < -1) oncomingCars_.push_back(c);
        for (size_t i = 0; i < 4; ++i)
            if (std::fabs(c.x - kLanes[i]) < 0.6f) {
                oncoming_[i] += ((c.vz < -1 ? 1.0f : 0.0f) - oncoming_[i]) * fade;
                // The same share, from the first car seen in the lane on.
                const float towards = c.vz < -1 ? 1.0f : 0.0f;
                seen_[i] = seen_[i] < 0 ? towards : seen_[i] + (towards - seen_[i]) * fade;
                if (c.vz < -1 && c.z > self_.z) count[i] += 1;
            }
    }
    for (size_t i = 0; i < 4; ++i) load_[i] += (count[i] - load_[i]) * std::min(dt / 5.0f, 1.0f);
    std::swap(tracks_, now);
    foresee(cars_);
}

float Autopilot::lanePenalty(float x) const {
    // The share of oncoming traffic in every lane the car would cover there.
    float share = 0, load = 0;
    for (size_t i = 0; i < 4; ++i)
        if (std::fabs(x - kLanes[i]) < self_.halfWidth + 0.9f) share = std::max(share, oncoming_[i]), load = std::max(load, load_[i]);
    return 2.5f * share + 2.0f * load;
}

bool Autopilot::wantsCrate(float& crateX) const {
    // The crate loads the cannon: worth a detour while nothing is loaded.
    if (!crate_ || loaded()) return false;
    const engine::Vec3 c = crate_->transform().position();
    crateX = c.x;
    return c.z > self_.z && c.z < self_.z + sight_;
}

bool Autopilot::plan(float dt) {
    float crateX = 0;
    const bool wantCrate = wantsCrate(crateX);

    // Where it may go: first of all where it is, then the lanes (between two lanes a car is
    // in the way of both lanes' traffic, so that is no place to stay), the crate.
    std::vector<float> xs = {self_.x};
    auto offer = [&](float x) {
        x = std::clamp(x, -maxPos_, maxPos_);
        for (float y : xs) if (std::fabs(x - y) < 0.05f) return;
        xs.push_back(x);
    };
    for (float lane : kLanes) offer(lane);
    offer(goalX_);
    if (wantCrate) offer(crateX);

    const float v = self_.speed;
    const float fastest = std::min(cruise_, self_.top);
    // The speeds it may go on at; the small steps up let it close on a car ahead that pulls
    // away slowly instead of holding back behind it. Dropping back for a moment and then going
    // on at the cruise lets a car alongside, as fast as the one ahead, draw away, so the lane
    // beside opens behind it; once begun, it goes on with that as planned.
    // Behind a slower car in its lane it may also keep its speed a while and brake late, to the
    // speed that car goes (or will go, once it comes up behind a slower one), as a player does
    // while looking for a way past.
    const float low = std::max(v - 5, self_.floor);
    float lead = v, leadGap = 1e9f;
    for (const Car& c : cars_) {
        const float gap = c.z - self_.z;
        if (c.vz > 1 && gap > 0 && gap < leadGap && std::fabs(c.x - self_.x) < c.halfWidth + self_.halfWidth)
            leadGap = gap, lead = std::min(c.vz, c.later < 1e8f ? c.vzLater : c.vz);
    }
    lead = std::clamp(lead, self_.floor, v);
    dropBack_.hold -= dt;
    const Pace paces[] = {
        {fastest, 0, fastest}, {std::min(v + 6, fastest), 0, std::min(v + 6, fastest)},
        {std::min(v + 3, fastest), 0, std::min(v + 3, fastest)}, {std::min(v + 1.5f, fastest), 0, std::min(v + 1.5f, fastest)},
        {v, 0, v}, {low, 0, low}, {self_.floor, 0, self_.floor},
        {v, 0.5f, lead}, {v, 1, lead}, {v, 2, lead},
        {low, kDropBack, fastest}, {self_.floor, kDropBack, fastest},
        dropBack_.hold > 0 ? Pace{dropBack_.first, dropBack_.hold, fastest} : Pace{fastest, 0, fastest},
    };
    constexpr int kPaces = int(std::size(paces)), kFirstLate = 7, kFirstDropBack = kPaces - 3;

    float bestCost = 1e30f, bestClear = -1;
    Way best;
    bool found = false;  // a way to take, clear or not
    int bestK = 4;
    bool anyClear = false;
    // Braking late and dropping back only with all the traffic going its way: with oncoming
    // cars about, what they win in one place they lose in another (a braking car spends longer
    // in the oncoming lanes, a late one finds the way past shut). Braking late is still the
    // last way tried before none stays clear: with a car close behind and the one ahead about to
    // slow for a third, keeping its speed a moment and then braking to the one ahead may be the
    // only way that does (the cell search, which would take over, sees room beside a car going
    // its way where that car stays alongside).
    bool allItsWay = true;
    for (float share : seen_) allItsWay = allItsWay && share < 0.5f;
    // Below 60 km/h nothing scores, so a player overtakes through the oncoming lanes rather
    // than stay below that behind a slower car, while the emptiest of those lanes leaves room
    // for it; with all the traffic going its way there is no such choice to make.
    float emptiest = 1e9f;
    for (size_t i = 0; i < 4; ++i)
        if (oncoming_[i] > 0.5f) emptiest = std::min(emptiest, load_[i]);
    const float crowded = allItsWay ? 0.0f : std::clamp((emptiest - kCrowded + kCrowding) / kCrowding, 0.0f, 1.0f);
    const float scoring = allItsWay ? 0.0f : kScoringCost * (1 - crowded);
    // How many lanes each lane is from the nearest one with oncoming traffic, beyond the next.
    std::array<float, 4> farOff{};
    for (int i = 0; i < 4; ++i) {
        int d = 4;
        for (int j = 0; j < 4; ++j)
            if (oncoming_[size_t(j)] > 0.5f) d = std::min(d, std::abs(i - j));
        farOff[size_t(i)] = d < 4 ? float(std::max(d - 1, 0)) : 0.0f;
    }
    // Every way once (with oncoming traffic about, the steady speeds only); with oncoming
    // traffic about and none of those clear, braking late as well.
    // A pace already thought through (several of the steps up are the cruise once it is near
    // it) finds the same ways at the same costs, none better than the best so far.
    std::array<bool, kPaces> thought{};
    for (int pass = 0; pass < 2; ++pass)
    for (int k = 0; k < kPaces; ++k) {
        const Pace& pace = paces[k];
        const bool late = k >= kFirstLate && k < kFirstDropBack;
        if (pass == 0 ? k >= kFirstLate && !allItsWay : allItsWay || anyClear || !late) continue;
        bool again = false;
        for (int j = 0; j < kPaces; ++j)
            again = again || (thought[size_t(j)] && paces[j].first == pace.first && paces[j].hold == pace.hold && paces[j].then == pace.then);
        if (again) continue;
        thought[size_t(k)] = true;
        // Think as far ahead as the cars in sight need to reach it at this speed: braking
        // does not make the oncoming traffic go away, it only brings it later.
        // Dropping back is thought through as far as its slowest part needs: it must get
        // past, not only put off meeting the car ahead.
        const float horizon = std::clamp(sight_ / (std::min(pace.first, pace.then) + kSlowestOncoming), 2.5f, kLongestThought);
        // A steady speed gives up what it lacks of the cruise; dropping back, what it lacks on
        // average over the thought, regaining speed included.
        const float given = pace.hold > 0 ? cruise_ - distanceAt(self_, pace, horizon) / horizon : cruise_ - pace.then;
        blocksAt(self_, pace, cars_, horizon, blocks_);
        ways(self_, xs, blocks_, horizon, ways_);
        for (const Way& w : ways_) {
            const float x = xs[size_t(w.end)];
            const bool clear = w.clearUntil >= horizon - 1e-3f;
            if (!clear) {
                // Nothing stays clear: put the contact off as long as possible, measured against
                // how long the traffic in sight takes to come by at that speed.
                const float share = w.clearUntil / horizon;
                if (!anyClear && share > bestClear + 0.01f) bestClear = share, best = w, bestK = k, found = true;
                continue;
            }
            float c = kLaneCost * lanePenalty(x) + kMoveCost * std::fabs(x - self_.x) + 0.8f * std::fabs(x - goalX_);
            c += 0.5f * offLane(x, maxPos_) + 0.2f * w.arrive;
            c += kSpeedCost * std::max(given, 0.0f);
            c += scoring * std::max(kScoring - std::min(pace.first, pace.then), 0.0f);
            // Between two lanes with oncoming traffic about, every second spent waiting there for
            // a gap is a second in the way of both lanes' traffic.
            c += kWaitCost * std::min(lanePenalty(self_.x), 1.0f) * std::max(offLane(self_.x, maxPos_) - kOffLane, 0.0f) *
                 (w.end == 0 ? horizon : w.depart);
            c += kFarLaneCost * crowded * farOff[size_t(nearestLane(x))];
            if (wantCrate && std::fabs(x - crateX) < 0.8f) c -= 3;
            if (!anyClear || c < bestCost) bestCost = c, best = w, bestK = k, found = true;
            anyClear = true;
        }
    }
    goalX_ = found ? xs[size_t(best.end)] : self_.x;
    // Head for the first stop once it is time to leave; until then stay put.
    targetX_ = (best.first != 0 && best.depart <= 1.5f * dt && found) ? xs[size_t(best.first)] : self_.x;
    if (best.first == 0 && found) targetX_ = xs[0];
    const Pace& chosen = paces[bestK];
    targetV_ = chosen.hold > 0 ? chosen.first : chosen.then;
    if (bestK >= kFirstDropBack && bestK < kPaces - 1) dropBack_ = chosen;
    else if (bestK < kFirstDropBack) dropBack_.hold = 0;

    // Boxed in by oncoming traffic: slow down, so it comes less often and gaps open in time;
    // with ways open, speed up again gently.
    blocksAt(self_, v, oncomingCars_, kHorizon, oncomingBlocks_);
    int open = 0;
    for (float x : xs)
        if (firstContact(self_, x, oncomingBlocks_, kHorizon) >= kCleared) ++open;
    if (open <= 1) cruise_ -= 4 * dt;
    else cruise_ += 1.0f * dt;
    cruise_ = std::clamp(cruise_, kMinCruise, std::min(kMaxCruise, std::max(self_.top, kMinCruise)));
    return anyClear;
}

float Autopilot::placeCost(float x, bool wantCrate, float crateX) const {
    // A lane with little oncoming traffic (between two lanes a car is in the way of both
    // lanes' traffic), near where it is and where it was going; the crate while it wants one.
    float c = lanePenalty(x) + 0.5f * offLane(x, maxPos_) + 0.3f * std::fabs(x - self_.x) + 0.8f * std::fabs(x - goalX_);
    if (wantCrate && std::fabs(x - crateX) < 0.8f) c -= 3;
    return c;
}

void Autopilot::planAmongOncoming(float dt) {
    // Oncoming cars in every lane come too often for a way from lane to lane that stays clear
    // to the horizon: keep as much room round them as can be had, at speed if it can.
    float crateX = 0;
    const bool wantCrate = wantsCrate(crateX);
    const Grid g = grid(self_, maxPos_);
    std::vector<float> costs(size_t(g.n));
    for (int i = 0; i < g.n; ++i) costs[size_t(i)] = placeCost(g.x0 + float(i) * g.cell, wantCrate, crateX);

    // Ways of going on: at the cruise, holding the speed, easing off, a short hard brake of half
    // a second to two (it makes the cars of a wall across the road meet the car at different
    // moments) and crawling; and, while a hard brake it began is not over, going on with it as
    // planned.
    const float v = self_.speed;
    const float fastest = std::min(cruise_, self_.top);
    const float low = self_.floor;
    clock_ += dt;
    const float holdLeft = hardBrake_.hold - clock_;
    const Pace paces[] = {
        {fastest, 0, fastest}, {v, 0, v}, {std::max(v - 4, low), 0, std::max(v - 4, low)},
        {low, 1, fastest}, {low, 2, fastest}, {low, 0, low}, {low, 0.5f, fastest},
        holdLeft > 0 ? Pace{hardBrake_.first, holdLeft, fastest} : Pace{fastest, 0, fastest},
    };
    constexpr int kGoingOn = 7;
    float bestScore = -1e30f, cruiseRoom = -1e30f;
    int chosen = 0, move = 0;
    float goal = self_.x;
    std::array<std::array<Move, 3>, std::size(paces)> found;
    for (int p = 0; p < int(std::size(paces)); ++p) {
        const Pace& pace = paces[p];
        // Think as far ahead as the cars in sight need to reach it at this speed.
        const float horizon = std::clamp(sight_ / (std::max(pace.then, 0.0f) + kSlowestOncoming), 2.5f, kLongestThought);
        // The same pace twice (going on at the cruise with no hard brake under way, holding a
        // speed that is the cruise) finds the same ways.
        int same = 0;
        while (same < p && !(paces[same].first == pace.first && paces[same].hold == pace.hold && paces[same].then == pace.then))
            ++same;
        found[size_t(p)] = same < p ? found[size_t(same)] : escape(self_, g, pace, cars_, horizon, costs);
        const std::array<Move, 3>& moves = found[size_t(p)];
        // A hard brake costs speed for as long as it lasts: two seconds of it as much as
        // crawling, half a second a quarter of that.
        const float speedLoss = std::max(fastest - std::min(pace.first, pace.then), 0.0f) *
                                (pace.hold > 0 ? std::min(pace.hold / kLongBrake, 1.0f) : 1.0f);
        for (int m = 0; m < 3; ++m) {
            const Move& mv = moves[size_t(m)];
            if (!mv.possible) continue;
            if (p == 0) cruiseRoom = std::max(cruiseRoom, mv.room);
            const float keep = (p == lastPace_ ? kKeepChoice : 0.0f) + (m - 1 == lastMove_ && m != 1 ? kKeepChoice : 0.0f);
            const float score = kRoomWeight * mv.room - kSpeedWeight * speedLoss - mv.cost + keep;
            if (score > bestScore) bestScore = score, chosen = p, move = m - 1, goal = mv.endX;
        }
    }
    const Pace& pace = paces[chosen];
    goalX_ = goal;
    targetX_ = move == 0 ? g.x0 + float(g.at) * g.cell : self_.x + float(move) * g.cell;
    targetV_ = pace.hold > 0 ? pace.first : pace.then;
    lastMove_ = move;
    lastPace_ = chosen;
    if (pace.hold > 0) hardBrake_ = {pace.first, clock_ + pace.hold, pace.then}, lastPace_ = kGoingOn;
    else hardBrake_.hold = 0;

    // Room at the cruise: a little faster; none, a little slower.
    cruise_ += (cruiseRoom > kCruiseRoom ? 1.0f : -2.0f) * dt;
    cruise_ = std::clamp(cruise_, kMinCruiseOncoming, std::min(kMaxCruise, std::max(self_.top, kMinCruiseOncoming)));
}

void Autopilot::fireIfLined(engine::World& world, engine::InputState& in) {
    const long long frame = world.time().frameCount;
    if (!fireButton_ && frame - lookedForTank_ >= 120) {
        lookedForTank_ = frame;
        fireButton_.reset(world.find("BtnFire"));
        if (engine::GameObject* hole = world.find("CannonHole")) muzzle_.reset(&hole->transform());
    }
    if (fireButton_ && !crate_ && frame - lookedForTank_ >= 120) {
        lookedForTank_ = frame;
        crate_.reset(world.find("SupplyCrate"));
    }
    bool fire = false;
    const bool shown = loaded();
    fireWait_ = std::max(0.0f, fireWait_ - world.deltaTime());
    if (shown && fireWait_ <= 0 && !fireHeld_) {
        const engine::Vec3 m = muzzle_ ? muzzle_->position() : engine::Vec3(self_.x, 0, self_.z);
        for (const Car& c : cars_) {
            const float dz = c.z - c.halfLength - m.z;
            if (dz > kShotMin && dz < kShotMax && std::fabs(c.x - m.x) < c.halfWidth + kShellHalfWidth - 0.1f) {
                fire = true;
                break;
            }
        }
    }
    if (fire) {
        ++shots_;
        fireWait_ = 0.5f;  // the button may still show for a moment: do not press it again at once
    }
    hold(in, engine::Key::Fire, fire);
    fireHeld_ = fire;
}

void Autopilot::drive(engine::World& world) {
    engine::InputState& in = world.input();
    engine::GameObject* player = world.findWithTag("Player");
    if (!player) return;
    if (player_.get() != player) {
        reset();
        player_.reset(player);
    }
    const long long frame = world.time().frameCount;
    const float dt = world.time().deltaTime;
    const engine::Vec3 p = player->transform().position();
    if (fresh_ || lastFrame_ != frame - 1) {
        // The first look: nothing to compare with yet.
        self_.x = p.x, self_.z = p.z;
        fresh_ = false;
        lastFrame_ = frame;
        return;
    }
    lastFrame_ = frame;
    if (dt <= 1e-5f) return;  // paused or over: keep whatever is held

    const float speed = (p.z - self_.z) / dt;
    const float dx = p.x - self_.x, dv = speed - self_.speed;
    self_.x = p.x, self_.z = p.z, self_.speed = speed;
    learn(dt, dx, dv);

    // What the road looks like from the driver's seat: its own size, the edge lines it keeps
    // inside, and how far it sees before the haze swallows the cars (not the car's own numbers).
    footprint(*player, self_.halfWidth, self_.halfLength);
    maxPos_ = std::max(kRoadEdge - self_.halfWidth, 0.0f);
    const engine::FogData& fog = world.renderSettings().fog;
    sight_ = fog.enabled ? fog.end : kClearSight;
    see(world, dt);
    // With oncoming traffic in every lane, the cell search; else the way from lane to lane,
    // and when no way from lane to lane stays clear, the most room the cell search finds
    // (keeping its own cruise: the cell search's is for oncoming traffic everywhere).
    bool ownWay = false;
    for (float share : seen_) ownWay = ownWay || (share >= 0 && share < 0.5f);
    if (!ownWay) {
        planAmongOncoming(dt);
    } else if (!plan(dt)) {
        const float cruise = cruise_;
        planAmongOncoming(dt);
        cruise_ = cruise;
    }
    fireIfLined(world, in);

    const float err = targetX_ - self_.x;
    const float stepX = self_.lateral * dt;  // one frame of steering
    int steer = 0;
    if (err > 0.6f * stepX) steer = 1;
    else if (err < -0.6f * stepX) steer = -1;
    const bool throttle = self_.speed < targetV_ - 0.2f;
    braking_ = self_.speed > targetV_ + 0.8f;

    bool tilt = false;
    if (engine::GameObject* main = world.findWithTag("MAIN"))
        if (const InputController* ic = main->getComponent<InputController>()) tilt = ic->inputType == 0;
    if (tilt) {
        // The phone held at the angle that gives the same steering (the game doubles the tilt);
        // close to the line, less, so the car settles instead of overshooting.
        const float amount = std::min(std::fabs(err) / std::max(stepX, 1e-4f), 1.0f);
        in.acceleration.x = steer == 0 ? 0.0f : 0.5f * float(steer) * std::max(amount, 0.1f);
        hold(in, engine::Key::Left, false);
        hold(in, engine::Key::Right, false);
    } else {
        hold(in, engine::Key::Left, steer < 0);
        hold(in, engine::Key::Right, steer > 0);
    }
    hold(in, engine::Key::Up, throttle);
    hold(in, engine::Key::Down, braking_);
    lastSteer_ = (tilt && std::fabs(in.acceleration.x) < 0.5f) ? 0 : steer;  // learn from full steering only
    prevThrottle_ = lastThrottle_, prevBrake_ = lastBrake_;
    lastThrottle_ = throttle, lastBrake_ = braking_;
}

} // namespace game
