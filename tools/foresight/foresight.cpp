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
//                      [--look 6] [--cruise 22] [--fast 26] [--room 0.15] [--sight M] [--trace]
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
constexpr int kStepFrames = 30;           // it thinks again every half second
constexpr int kMostCars = 64;
constexpr float kMargin = 0.05f;          // room kept round another car, for the frame's step
constexpr float kEnoughRoom = 1.0f;       // more room than this is as good as any
constexpr float kAlongPerAcross = 10.0f;  // a metre along the road counts a tenth of one across

// A way of going on: towards speed `first` for `hold` seconds, then towards `then`.
struct Pace { float first, hold, then; };

struct Box { float x0, x1, z0, z1; };
struct Moment { float carZ0, carZ1; int n; Box cars[kMostCars]; };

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

bool look(Race& r, const Pace& pace, int frames, float sight, Plan& plan) {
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
    const float x = r.player->transform().position().x;
    const float lo = self.x0 - x, hi = self.x1 - x;   // its own box across, from its centre
    const float maxPos = r.car->maxPos;
    plan.pace = pace;
    plan.frames = frames;
    plan.step = r.car->carSpeedHor * kDt;
    const int left = int(std::floor((x + maxPos) / plan.step + 1e-4f));
    const int right = int(std::floor((maxPos - x) / plan.step + 1e-4f));
    plan.cells = left + right + 1;
    plan.at = left;
    const int n = plan.cells;
    std::vector<float> room(size_t(frames + 1) * size_t(n), kEnoughRoom);
    for (int f = 1; f <= frames; ++f) {
        const Moment& m = road[size_t(f - 1)];
        float* row = room.data() + size_t(f) * size_t(n);
        for (int c = 0; c < m.n; ++c) {
            const Box& b = m.cars[c];
            const float along = std::max(b.z0 - m.carZ1, m.carZ0 - b.z1);   // < 0: level with it
            const float byAlong = along <= 0 ? -1e9f : along / kAlongPerAcross;
            if (byAlong >= kEnoughRoom) continue;
            for (int i = 0; i < n; ++i) {
                const float cx = x + float(i - left) * plan.step;
                const float across = std::max(b.x0 - (cx + hi), (cx + lo) - b.x1) - kMargin;
                const float rm = std::max(across, byAlong);
                if (rm < row[i]) row[i] = rm;
            }
        }
    }
    // Back from the last frame: the most room any way on keeps at its narrowest.
    plan.value.assign(room.size(), 0);
    for (int i = 0; i < n; ++i) plan.value[size_t(frames * n + i)] = room[size_t(frames * n + i)];
    for (int f = frames - 1; f >= 1; --f)
        for (int i = 0; i < n; ++i) {
            float v = plan.value[size_t((f + 1) * n + i)];
            if (i > 0) v = std::max(v, plan.value[size_t((f + 1) * n + i - 1)]);
            if (i + 1 < n) v = std::max(v, plan.value[size_t((f + 1) * n + i + 1)]);
            plan.value[size_t(f * n + i)] = std::min(v, room[size_t(f * n + i)]);
        }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    int car = 3, direction = 2, mode = 1;
    float lookAhead = 6, cruise = 22, fast = 26, enough = 0.15f, sight = 0;
    bool trace = false;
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
        else if (a == "--sight" && hasValue) sight = float(std::atof(argv[++i]));
        else if (a == "--trace") trace = true;   // each half second on stderr: where, how fast, which pace
        else {
            std::fprintf(stderr, "usage: oncoming_foresight [--car N] [--seed N] [--direction D] [--mode M] "
                                 "[--seconds S] [--look S] [--cruise M/S] [--fast M/S] [--room M] [--sight M] [--trace]\n");
            return 2;
        }
    }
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

    const int totalFrames = int(seconds * 60);
    const int ahead = int(lookAhead * 60);
    std::array<int, 4> inLane{};
    std::array<int, 10> atPace{};
    int lastSteer = 0;
    Pace carryOn{fast, 0, fast};   // the rest of the way chosen last time
    Plan plan, tried;
    while (frames < totalFrames && !r.game->isGameOver) {
        // The first pace, in the order a driver wants them, that keeps enough room all the way;
        // without one, the one with the most.
        const Pace paces[] = {
            carryOn, {cruise, 0, cruise}, {fast, 0, fast}, {17.5f, 0, 17.5f}, {0, 0.5f, cruise}, {0, 1, cruise},
            {0, 1.5f, cruise}, {0, 2, cruise}, {12, 0, 12}, {0, 0, 0},
        };
        int chosen = -1;
        float bestRoom = -1e9f;
        // A copy that gave up (see look) leaves that pace out; with none left, it tries again.
        for (int tries = 0; chosen < 0 && tries < 3; ++tries)
            for (int k = 0; k < int(std::size(paces)); ++k) {
                if (k == 0 && paces[0].hold <= 0) continue;   // nothing under way
                if (!look(r, paces[k], ahead, sight, tried)) continue;
                ++searches;
                if (tried.best() > bestRoom) bestRoom = tried.best(), chosen = k, std::swap(plan, tried);
                if (bestRoom >= enough) break;
            }
        if (chosen < 0) { std::fprintf(stderr, "no look ahead\n"); return 1; }
        if (bestRoom < enough) ++tight;
        const Pace pace = plan.pace;
        int i = plan.at;
        for (int f = 0; f < kStepFrames && frames < totalFrames && !r.game->isGameOver; ++f, ++frames) {
            // Along the best way: the next cell with the most room on from it (staying on a tie).
            int steer = 0;
            float v = plan.valueAt(f + 1, i);
            if (i > 0 && plan.valueAt(f + 1, i - 1) > v + 1e-4f) v = plan.valueAt(f + 1, i - 1), steer = -1;
            if (i + 1 < plan.cells && plan.valueAt(f + 1, i + 1) > v + 1e-4f) v = plan.valueAt(f + 1, i + 1), steer = 1;
            i += steer;
            if (steer != 0 && steer != lastSteer) ++changes;
            if (steer != 0) lastSteer = steer;
            frame(r, steer, pace, float(f) * kDt);
            if (r.car->GetCurrentSpeed() > 60) ++above60;
            const float x = r.player->transform().position().x;
            int lane = 0;
            for (int l = 1; l < 4; ++l) if (std::fabs(x - kLanes[l]) < std::fabs(x - kLanes[lane])) lane = l;
            ++inLane[size_t(lane)];
            ++atPace[size_t(chosen)];
        }
        if (trace)
            std::fprintf(stderr, "t=%.1f x=%.2f v=%.1f pace %d room %.2f\n", frames / 60.0,
                         r.player->transform().position().x, r.car->carSpeed, chosen, bestRoom);
        carryOn = Pace{pace.first, pace.hold - kStepFrames * kDt, pace.then};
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
