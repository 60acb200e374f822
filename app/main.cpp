// oncoming: the game in a window, or headless for tests, demos, benchmarks and the soak run.
#include "engine/core/log.h"
#include "engine/platform/runner.h"
#include "game/app_setup.h"

#include <cstdlib>
#include <iostream>
#include <string>

namespace {

void usage() {
    std::cout <<
        "usage: oncoming [options]\n"
        "  --headless             run without a window at a fixed 1/60 s frame time\n"
        "  --scene NAME           first scene (default: the logo scene)\n"
        "  --seconds S            stop after S seconds of game time\n"
        "  --seed N               seed of the random source\n"
        "  --data-dir DIR         folder for preferences and records (default: per-user folder)\n"
        "  --autopilot            a driver that steers through traffic\n"
        "  --mode M --level L --direction D --car C   store these choices before starting\n"
        "  --screenshot FILE --at S   write a PNG at S seconds and exit\n"
        "  --replay FILE          play back recorded input; --record FILE records it\n"
        "  --script FILE          play a player script, then exit (status 3 when a step fails)\n"
        "  --size WxH             window or offscreen size in pixels (default 1280x720)\n";
}

bool parseNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end && *end == '\0' && end != text;
}

// "2340x1080": two whole numbers of pixels, each 1..16384.
bool parseSize(const std::string& text, int& w, int& h) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    auto part = [](const std::string& p, int& out) {
        if (p.empty() || p.size() > 5 || p.find_first_not_of("0123456789") != std::string::npos) return false;
        out = std::stoi(p);
        return out >= 1 && out <= 16384;
    };
    return part(text.substr(0, x), w) && part(text.substr(x + 1), h);
}

} // namespace

int main(int argc, char** argv) {
    engine::RunOptions run;
    game::LaunchOptions launch;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&](double& out) {
            if (i + 1 >= argc || !parseNumber(argv[i + 1], out)) {
                std::cerr << "oncoming: " << a << " needs a number\n";
                std::exit(2);
            }
            ++i;
        };
        auto nextText = [&]() -> std::string {
            if (i + 1 >= argc) { std::cerr << "oncoming: " << a << " needs a value\n"; std::exit(2); }
            return argv[++i];
        };
        double n = 0;
        if (a == "--headless") run.headless = true;
        else if (a == "--scene") run.scene = nextText();
        else if (a == "--seconds") { next(n); run.seconds = n; }
        else if (a == "--seed") { next(n); run.seed = (unsigned long long)n; run.seeded = true; }
        else if (a == "--data-dir") run.dataDir = nextText();
        else if (a == "--screenshot") run.screenshot = nextText();
        else if (a == "--at") { next(n); run.screenshotAt = n; }
        else if (a == "--replay") run.replay = nextText();
        else if (a == "--record") run.record = nextText();
        else if (a == "--script") run.script = nextText();
        else if (a == "--size") {
            const std::string size = nextText();
            if (!parseSize(size, run.width, run.height)) {
                std::cerr << "oncoming: --size needs WIDTHxHEIGHT in pixels (1..16384), not " << size << "\n";
                return 2;
            }
        }
        else if (a == "--autopilot") launch.autopilot = true;
        else if (a == "--mode") { next(n); launch.mode = int(n); }
        else if (a == "--level") { next(n); launch.level = int(n); }
        else if (a == "--direction") { next(n); launch.direction = int(n); }
        else if (a == "--car") { next(n); launch.car = int(n); }
        else if (a == "--help" || a == "-h") { usage(); return 0; }
        else { std::cerr << "oncoming: unknown option " << a << "\n"; usage(); return 2; }
    }
    if (run.scene.empty()) run.scene = game::firstScene(launch);
    return engine::run(run, game::makeRunHooks(launch, run));
}
