// oncoming_foresight: a yardstick for the autopilot, never a driver in the game. It drives one
// race headless and, twice a second, looks ahead in a copy of the whole game (fork()) in which
// its own car goes through the others, so it knows the traffic's future exactly: the cars not
// yet on the road, their speeds, who brakes for whom. The traffic never answers the player's
// car and its spawns come per metre driven, so for a way of going on along the road (a pace)
// the road ahead is the same wherever the car goes across it: a pass back over those frames
// finds the way across with the most room. It takes the first pace, in the order a driver
// wants them, that keeps enough room all the way, and drives half a second of it. What it
// reaches shows what the traffic allows a driver at all.
//
//   oncoming_foresight [--car 3] [--seed 1] [--direction 2] [--mode 1] [--seconds 180]
//                      [--look 6] [--cruise 22] [--fast 26] [--room 0.15] [--scant M] [--every 30]
//                      [--sight M] [--prudent] [--trace]
//
// With no pace keeping --room, it takes the first that keeps --scant, else the one with the most.
// --every: frames between two looks (a prudent driver sees a new car at the next look).
// --prudent knows only the cars in sight, and keeps a way out against whatever the traffic's
// rules let come out of the fog next in each half (any lane of the half that is free, any
// kind, at the first metre the rules allow): the way's first half second must leave room for
// every such arrival, once the driver has seen which it is.
//
// One summary line: survived, distance, score, the seconds and share of the run above 60 km/h,
// the average speed, the share of time per lane and per pace, turns of the steering per minute,
// and how many looks ahead found less than enough room.
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input_state.h"
#include "engine/physics/box_collider.h"
#include "engine/scene/world.h"
#include "engine/storage/files.h"
#include "engine/storage/prefs.h"
#include "game/progress/pref_keys.h"
#include "game/race/game_controller2.h"
#include "game/race/player_car.h"
#include "game/race/scores.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_map>

namespace {

using namespace engine;

constexpr float kLanes[4] = {-4.35f, -1.45f, 1.45f, 4.35f};
constexpr float kDt = 1.0f / 60;
int stepFrames = 30;                      // it thinks again every half second (--every)
constexpr int kMostCars = 64;
constexpr float kMargin = 0.05f;          // room kept round another car, for the frame's step
constexpr float kEnoughRoom = 1.0f;       // more room than this is as good as any
constexpr float kAlongPerAcross = 10.0f;  // a metre along the road counts a tenth of one across

// A way of going on: towards speed `first` for `hold` seconds, then towards `then`.
struct Pace { float first, hold, then; };

struct Box { float x0, x1, z0, z1; };
// One frame of the road ahead: its own car's box, where it is and how far it has driven, the others.
struct Moment { float carZ0, carZ1, z, dist; int n; Box cars[kMostCars]; };

// What anyone who plays learns of the traffic: new cars come out of the fog 150 m ahead, one per
// stretch driven in each half (the left half every 11-21 m, the right every 21-40 m), in one
// of the half's two lanes but never on top of a car still within 14 m of that spot; oncoming at
// 8-13 m/s (buses and lorries, up to 10.5 m long, 2.2 m wide) to 20 m/s (police, 4.6 m).
constexpr float kArrivalAhead = 150.0f;
constexpr float kArrivalClear = 14.0f;
constexpr float kFollowGap = 5.0f;   // a car closing on a slower one keeps about this behind it
struct Half { float lanes[2]; float everyAtLeast; };
constexpr Half kHalves[2] = {{{-4.35f, -1.45f}, 11.0f}, {{1.45f, 4.35f}, 21.0f}};
struct Kind { float speed, halfLength, halfWidth; };
constexpr Kind kKinds[] = {{8, 5.25f, 1.1f}, {13, 5.25f, 1.1f}, {20, 2.3f, 0.9f}};

struct Race {
    World* world = nullptr;
    game::GameController2* game = nullptr;
    game::PlayerCar* car = nullptr;
    GameObject* player = nullptr;
};

void hold(InputState& in, Key key, bool down) {
    const size_t k = size_t(key);
    in.pressed[k] = down && !in.held[k];
    in.held[k] = down;
}

void find(Race& r) {
    r.player = r.world->findWithTag("Player");
    r.car = r.player ? r.player->getComponent<game::PlayerCar>() : nullptr;
}

// One frame: a step sideways (−1, 0, 1) and the pace at `t` seconds into it.
void frame(Race& r, int steer, const Pace& pace, float t) {
    InputState& in = r.world->input();
    hold(in, Key::Left, steer < 0);
    hold(in, Key::Right, steer > 0);
    const float v = r.car ? r.car->carSpeed : 0;
    const float want = t < pace.hold ? pace.first : pace.then;
    hold(in, Key::Up, v < want - 0.2f);
    hold(in, Key::Down, v > want + 0.8f);
    r.world->frame(kDt);
    if (!r.car) find(r);
}

bool solidBox(GameObject& o, Box& b) {
    for (auto* box : o.getComponents<BoxCollider>()) {
        if (box->isTrigger || !box->enabled()) continue;
        const Bounds w = box->bounds();
        b = {w.min().x, w.max().x, w.min().z, w.max().z};
        return true;
    }
    return false;
}

// In a copy of the game where its own car goes through the others: the road over the next
// frames at the pace, written to `fd` a moment per frame.
// With `sight` > 0 it knows only the future of the cars in sight now (up to that far ahead):
// what a driver who sees them could know at best.
[[noreturn]] void record(Race& r, const Pace& pace, int frames, float sight, int fd) {
    r.car->crashed = true;  // contacts are ignored while a crash is under way
    std::unordered_map<const GameObject*, float> known;   // the cars in sight, and where they were last
    if (sight > 0) {
        Box self{};
        solidBox(*r.player, self);
        for (GameObject* t : r.world->findGameObjectsWithTag("TrafficCar")) {
            Box b;
            if (t->activeInHierarchy() && solidBox(*t, b) && b.z0 < self.z1 + sight) known[t] = b.z0;
        }
    }
    Moment m;
    for (int f = 0; f < frames; ++f) {
        frame(r, 0, pace, float(f) * kDt);
        Box self{};
        solidBox(*r.player, self);
        m.carZ0 = self.z0, m.carZ1 = self.z1;
        m.z = r.player->transform().position().z;
        m.dist = r.car->GetTotalDistance();
        m.n = 0;
        for (GameObject* t : r.world->findGameObjectsWithTag("TrafficCar")) {
            if (!t->activeInHierarchy() || m.n >= kMostCars) continue;
            Box b;
            if (!solidBox(*t, b) || b.z1 < self.z0 - 30 || b.z0 > self.z1 + 400) continue;
            if (sight > 0) {
                // A car put back on the road ahead is a new one, not in sight when it looked.
                auto it = known.find(t);
                if (it == known.end()) continue;
                if (std::fabs(b.z0 - it->second) > 5) { known.erase(it); continue; }
                it->second = b.z0;
            }
            m.cars[m.n++] = b;
        }
        const char* p = reinterpret_cast<const char*>(&m);
        size_t left = sizeof(m);
        while (left > 0) {
            const ssize_t w = ::write(fd, p, left);
            if (w <= 0) _exit(1);
            p += w, left -= size_t(w);
        }
    }
    _exit(0);
}

// What one pace allows: the room of the best way across the road at its narrowest, per frame
// and cell (a cell is one frame's steering wide, counted from where the car is).
struct Plan {
    Pace pace{};
    int frames = 0, cells = 0, at = 0;
    float step = 0;
    std::vector<float> value;  // frames+1 rows of cells
    float best() const { return value[size_t(1 * cells + at)] ; }
    float valueAt(int f, int i) const { return value[size_t(f * cells + i)]; }
};

// A prudent driver's knowledge of the cars still in the fog: where it had driven when the last
// new car came out of it in each half (left, right).
struct Prudence {
    bool on = false;
    float lastArrival[2] = {-1e9f, -1e9f};
};

// The cells across the road at one look.
struct Cells {
    float x = 0, lo = 0, hi = 0, step = 0;
    int left = 0, n = 0;
    // Presses the room round box b into one frame's row.
    void press(const Moment& m, const Box& b, float* row) const {
        const float along = std::max(b.z0 - m.carZ1, m.carZ0 - b.z1);   // < 0: level with it
        const float byAlong = along <= 0 ? -1e9f : along / kAlongPerAcross;
        if (byAlong >= kEnoughRoom) return;
        for (int i = 0; i < n; ++i) {
            const float cx = x + float(i - left) * step;
            const float across = std::max(b.x0 - (cx + hi), (cx + lo) - b.x1) - kMargin;
            const float rm = std::max(across, byAlong);
            if (rm < row[i]) row[i] = rm;
        }
    }
};

// From the row after, the most room any way on from each cell keeps at its narrowest.
void stepBack(const float* room, const float* after, float* out, int n) {
    for (int i = 0; i < n; ++i) {
        float v = after[i];
        if (i > 0) v = std::max(v, after[i - 1]);
        if (i + 1 < n) v = std::max(v, after[i + 1]);
        out[i] = std::min(v, room[i]);
    }
}

// The next new car of one half, as the rules allow it: each way it may come (lane, kind), its
// box frame by frame from when it appears, and the frame the driver has seen it by.
struct Ghost {
    int reveal = 0;
    std::vector<std::vector<float>> rooms;   // per way it may come: its room, frames+1 rows of cells
};

// The ghost of half h for this pace: it comes at the first metre the rules allow, in either
// lane that is free, as any kind; seen at the first look after it appears. False: none comes
// within the look.
bool ghostOf(int h, const std::vector<Moment>& road, const Cells& cells, float lastArrival, Ghost& g) {
    const int frames = int(road.size());
    const Half& half = kHalves[h];
    int spawn = -1;
    for (int f = 1; f <= frames && spawn < 0; ++f)
        if (road[size_t(f - 1)].dist >= lastArrival + half.everyAtLeast - 0.5f) spawn = f;
    if (spawn < 0) return false;
    const Moment& at = road[size_t(spawn - 1)];
    const float zSpawn = at.z + kArrivalAhead;
    auto taken = [&](float lane) {
        for (int c = 0; c < at.n; ++c) {
            const Box& b = at.cars[c];
            if (std::fabs(0.5f * (b.x0 + b.x1) - lane) < 1 && std::fabs(0.5f * (b.z0 + b.z1) - zSpawn) < kArrivalClear)
                return true;
        }
        return false;
    };
    const bool free0 = !taken(half.lanes[0]), free1 = !taken(half.lanes[1]);
    g.rooms.clear();
    g.reveal = std::max(stepFrames, (spawn + stepFrames - 1) / stepFrames * stepFrames);
    if (g.reveal > frames) return false;   // the driver will see it before it matters
    const size_t n = size_t(cells.n);
    for (int l = 0; l < 2; ++l) {
        // Both spots taken: it goes to neither.
        if (!(l == 0 ? free0 : free1)) continue;
        const float lane = half.lanes[l];
        for (const Kind& k : kKinds) {
            std::vector<float> room(size_t(frames + 1) * n, kEnoughRoom);
            float z = zSpawn;
            for (int f = spawn; f <= frames; ++f) {
                const Moment& m = road[size_t(f - 1)];
                if (f > spawn) {
                    // It closes on a slower car ahead of it in its lane and keeps behind it.
                    float keep = -1e9f;
                    for (int c = 0; c < m.n; ++c) {
                        const Box& b = m.cars[c];
                        if (std::fabs(0.5f * (b.x0 + b.x1) - lane) < 1 && b.z1 < z) keep = std::max(keep, b.z1 + kFollowGap + k.halfLength);
                    }
                    z = std::min(z, std::max(z - k.speed * kDt, keep));
                }
                cells.press(m, Box{lane - k.halfWidth, lane + k.halfWidth, z - k.halfLength, z + k.halfLength},
                            room.data() + size_t(f) * n);
            }
            g.rooms.push_back(std::move(room));
        }
    }
    return true;
}

// The most room at row `at`, each ghost from `k` on revealed at its own row: until a ghost is
// seen the way must do for every way it may come (the least of them); from then on it may
// suit the one that came. `room` holds the cars known and the ghosts already seen. Rows
// at..(next reveal) go to `out` when given.
std::vector<float> solve(const std::vector<float>& room, int frames, int n, const std::vector<Ghost>& ghosts, size_t k,
                         int at, std::vector<float>* out) {
    const size_t w = size_t(n);
    std::vector<float> value(room.begin() + ptrdiff_t(size_t(frames) * w), room.end());
    int from = frames;
    if (k < ghosts.size()) {
        const Ghost& g = ghosts[k];
        from = g.reveal;
        std::vector<float> least(w, 1e9f), with(room.size());
        for (const std::vector<float>& gr : g.rooms) {
            for (size_t c = size_t(g.reveal) * w; c < room.size(); ++c) with[c] = std::min(room[c], gr[c]);
            const std::vector<float> v = solve(with, frames, n, ghosts, k + 1, g.reveal, nullptr);
            for (size_t i = 0; i < w; ++i) least[i] = std::min(least[i], v[i]);
        }
        if (g.rooms.empty()) least = solve(room, frames, n, ghosts, k + 1, g.reveal, nullptr);
        value = least;
    }
    if (out) std::copy(value.begin(), value.end(), out->begin() + ptrdiff_t(size_t(from) * w));
    std::vector<float> prev(w);
    for (int f = from - 1; f >= at; --f) {
        stepBack(room.data() + size_t(f) * w, value.data(), prev.data(), n);
        value.swap(prev);
        if (out) std::copy(value.begin(), value.end(), out->begin() + ptrdiff_t(size_t(f) * w));
    }
    return value;
}

bool look(Race& r, const Pace& pace, int frames, float sight, const Prudence& prudence, Plan& plan) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t pid = fork();
    if (pid == 0) {
        // The copy has only this thread; one that forks while another holds a lock it needs
        // waits for ever: it gives up after a while, and the look is tried again.
        alarm(30);
        ::close(fds[0]);
        record(r, pace, frames, sight, fds[1]);
    }
    ::close(fds[1]);
    std::vector<Moment> road(static_cast<size_t>(frames));
    size_t got = 0;
    char* p = reinterpret_cast<char*>(road.data());
    const size_t want = road.size() * sizeof(Moment);
    while (got < want) {
        const ssize_t n = ::read(fds[0], p + got, want - got);
        if (n <= 0) break;
        got += size_t(n);
    }
    ::close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (got < want) return false;

    Box self{};
    solidBox(*r.player, self);
    Cells cells;
    cells.x = r.player->transform().position().x;
    cells.lo = self.x0 - cells.x, cells.hi = self.x1 - cells.x;   // its own box across, from its centre
    const float maxPos = r.car->maxPos;
    cells.step = r.car->carSpeedHor * kDt;
    cells.left = int(std::floor((cells.x + maxPos) / cells.step + 1e-4f));
    const int right = int(std::floor((maxPos - cells.x) / cells.step + 1e-4f));
    cells.n = cells.left + right + 1;
    plan.pace = pace;
    plan.frames = frames;
    plan.step = cells.step;
    plan.cells = cells.n;
    plan.at = cells.left;
    const int n = cells.n;
    std::vector<float> room(size_t(frames + 1) * size_t(n), kEnoughRoom);
    for (int f = 1; f <= frames; ++f) {
        const Moment& m = road[size_t(f - 1)];
        for (int c = 0; c < m.n; ++c) cells.press(m, m.cars[c], room.data() + size_t(f) * size_t(n));
    }
    // The next car out of the fog in each half, the one seen first first.
    std::vector<Ghost> ghosts;
    if (prudence.on)
        for (int h = 0; h < 2; ++h) {
            Ghost g;
            if (ghostOf(h, road, cells, prudence.lastArrival[h], g)) ghosts.push_back(std::move(g));
        }
    std::sort(ghosts.begin(), ghosts.end(), [](const Ghost& a, const Ghost& b) { return a.reveal < b.reveal; });
    // Back from the last frame: the most room any way on keeps at its narrowest.
    plan.value.assign(room.size(), 0);
    solve(room, frames, n, ghosts, 0, 1, &plan.value);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    int car = 3, direction = 2, mode = 1;
    float lookAhead = 6, cruise = 22, fast = 26, enough = 0.15f, scant = 1e9f, sight = 0;
    bool trace = false;
    Prudence prudence;
    unsigned long long seed = 1;
    double seconds = 180;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--car" && hasValue) car = std::atoi(argv[++i]);
        else if (a == "--seed" && hasValue) seed = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--direction" && hasValue) direction = std::atoi(argv[++i]);
        else if (a == "--mode" && hasValue) mode = std::atoi(argv[++i]);
        else if (a == "--seconds" && hasValue) seconds = std::atof(argv[++i]);
        else if (a == "--look" && hasValue) lookAhead = std::clamp(float(std::atof(argv[++i])), 1.0f, 20.0f);
        else if (a == "--cruise" && hasValue) cruise = float(std::atof(argv[++i]));
        else if (a == "--fast" && hasValue) fast = float(std::atof(argv[++i]));
        else if (a == "--room" && hasValue) enough = float(std::atof(argv[++i]));
        else if (a == "--scant" && hasValue) scant = float(std::atof(argv[++i]));
        else if (a == "--every" && hasValue) stepFrames = std::clamp(std::atoi(argv[++i]), 1, 60);
        else if (a == "--sight" && hasValue) sight = float(std::atof(argv[++i]));
        else if (a == "--prudent") prudence.on = true;   // keeps a way out whatever comes out of the fog next
        else if (a == "--trace") trace = true;   // each half second on stderr: where, how fast, which pace
        else {
            std::fprintf(stderr, "usage: oncoming_foresight [--car N] [--seed N] [--direction D] [--mode M] "
                                 "[--seconds S] [--look S] [--cruise M/S] [--fast M/S] [--room M] [--scant M] [--every FRAMES] [--sight M] [--prudent] [--trace]\n");
            return 2;
        }
    }
    // Prudence is about the cars not yet in sight: it knows only those in sight.
    if (prudence.on && sight <= 0) sight = kArrivalAhead;
    const std::string dir = (std::filesystem::temp_directory_path() / ("oncoming_foresight_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dir);
    log::setQuiet(true);
    files::setDataDir(dir + "/data");
    Prefs::open(dir + "/prefs.db");
    Random::seed(seed);
    Prefs::setInt(game::prefkeys::GameMode, mode);
    Prefs::setInt(game::prefkeys::GameDirection, direction);
    Prefs::setInt(game::prefkeys::SelectedCarIndex, car);
    Prefs::setInt(game::prefkeys::ControlType, 1);

    World world;
    if (!world.loadSceneNow("universal4")) { std::fprintf(stderr, "no race scene\n"); return 1; }
    Race r;
    r.world = &world;
    GameObject* main = world.findWithTag("MAIN");
    r.game = main ? main->getComponent<game::GameController2>() : nullptr;
    if (!r.game) { std::fprintf(stderr, "no game controller\n"); return 1; }
    // Until its car is on the road: flat out.
    int frames = 0, above60 = 0, changes = 0, searches = 0, tight = 0;
    for (; !r.car && frames < 10; ++frames) frame(r, 0, Pace{fast, 0, fast}, 0);
    if (!r.car) { std::fprintf(stderr, "no player car\n"); return 1; }

    // New cars coming out of the fog, as seen: a car not on the road last frame (or put back
    // on it) far ahead. Where it had driven then, per half.
    std::unordered_map<const GameObject*, float> onRoad;
    auto watchArrivals = [&]() {
        std::unordered_map<const GameObject*, float> now;
        Box self{};
        solidBox(*r.player, self);
        for (GameObject* t : world.findGameObjectsWithTag("TrafficCar")) {
            Box b;
            if (!t->activeInHierarchy() || !solidBox(*t, b)) continue;
            now[t] = b.z0;
            auto it = onRoad.find(t);
            const bool fresh = it == onRoad.end() || std::fabs(b.z0 - it->second) > 5;
            if (fresh && b.z0 > self.z1 + kArrivalAhead - 30)
                prudence.lastArrival[b.x0 + b.x1 < 0 ? 0 : 1] = r.car->GetTotalDistance();
        }
        onRoad = std::move(now);
    };
    watchArrivals();
    const int totalFrames = int(seconds * 60);
    const int ahead = int(lookAhead * 60);
    std::array<int, 4> inLane{};
    std::array<int, 10> atPace{};
    int lastSteer = 0;
    Pace carryOn{fast, 0, fast};   // the rest of the way chosen last time
    Plan plan;
    while (frames < totalFrames && !r.game->isGameOver) {
        // The first pace, in the order a driver wants them, that keeps enough room all the way;
        // without one, the one with the most.
        const Pace paces[] = {
            carryOn, {cruise, 0, cruise}, {fast, 0, fast}, {17.5f, 0, 17.5f}, {0, 0.5f, cruise}, {0, 1, cruise},
            {0, 1.5f, cruise}, {0, 2, cruise}, {12, 0, 12}, {0, 0, 0},
        };
        int chosen = -1;
        float bestRoom = -1e9f;
        std::array<Plan, std::size(paces)> looked;
        std::array<bool, std::size(paces)> seen{};
        // A copy that gave up (see look) leaves that pace out; with none left, it tries again.
        for (int tries = 0; chosen < 0 && tries < 3; ++tries)
            for (int k = 0; k < int(std::size(paces)); ++k) {
                if (k == 0 && paces[0].hold <= 0) continue;   // nothing under way
                if (!look(r, paces[k], ahead, sight, prudence, looked[size_t(k)])) continue;
                ++searches;
                seen[size_t(k)] = true;
                if (looked[size_t(k)].best() > bestRoom) bestRoom = looked[size_t(k)].best(), chosen = k;
                if (bestRoom >= enough) break;
            }
        // None keeps enough room: the first that keeps at least `scant`, before the one with the most.
        if (chosen >= 0 && bestRoom < enough)
            for (int k = 0; k < int(std::size(paces)); ++k)
                if (seen[size_t(k)] && looked[size_t(k)].best() >= scant) { chosen = k; break; }
        if (chosen >= 0) std::swap(plan, looked[size_t(chosen)]);
        if (chosen < 0) { std::fprintf(stderr, "no look ahead\n"); return 1; }
        if (bestRoom < enough) ++tight;
        const Pace pace = plan.pace;
        int i = plan.at;
        for (int f = 0; f < stepFrames && frames < totalFrames && !r.game->isGameOver; ++f, ++frames) {
            // Along the best way: the next cell with the most room on from it (staying on a tie).
            int steer = 0;
            float v = plan.valueAt(f + 1, i);
            if (i > 0 && plan.valueAt(f + 1, i - 1) > v + 1e-4f) v = plan.valueAt(f + 1, i - 1), steer = -1;
            if (i + 1 < plan.cells && plan.valueAt(f + 1, i + 1) > v + 1e-4f) v = plan.valueAt(f + 1, i + 1), steer = 1;
            i += steer;
            if (steer != 0 && steer != lastSteer) ++changes;
            if (steer != 0) lastSteer = steer;
            frame(r, steer, pace, float(f) * kDt);
            watchArrivals();
            if (r.car->GetCurrentSpeed() > 60) ++above60;
            const float x = r.player->transform().position().x;
            int lane = 0;
            for (int l = 1; l < 4; ++l) if (std::fabs(x - kLanes[l]) < std::fabs(x - kLanes[lane])) lane = l;
            ++inLane[size_t(lane)];
            ++atPace[size_t(chosen)];
        }
        if (trace)
            std::fprintf(stderr, "t=%.1f x=%.2f v=%.1f pace %d room %.2f\n", frames / 60.0,
                         r.player->transform().position().x, r.car->carSpeed, chosen, plan.best());
        carryOn = Pace{pace.first, pace.hold - stepFrames * kDt, pace.then};
    }
    const float distance = r.car->GetTotalDistance();
    const int score = game::Scores::Instance ? int(game::Scores::Instance->GetScore()) : 0;
    const double played = frames / 60.0;
    auto share = [&](int k) { return frames ? double(k) / frames : 0.0; };
    std::string paceShares;
    for (int k : atPace) paceShares += (paceShares.empty() ? "" : "/") + std::to_string(int(std::lround(100 * share(k))));
    std::printf("foresight: car=%d seed=%llu direction=%d seconds=%.1f survived=%s distance=%.0f score=%d "
                "above60=%.1f share60=%.2f kmh=%.0f lanes=%.2f/%.2f/%.2f/%.2f paces%%=%s turns_per_min=%.1f "
                "looks=%d tight=%d\n",
                car, seed, direction, played, r.game->isGameOver ? "no" : "yes", distance, score, above60 / 60.0,
                double(above60) / totalFrames, played > 0 ? distance / played * 3.6 : 0.0, share(inLane[0]),
                share(inLane[1]), share(inLane[2]), share(inLane[3]), paceShares.c_str(),
                played > 0 ? changes / played * 60 : 0.0, searches, tight);
    world.loadSceneNow("fixture");
    Prefs::close();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
