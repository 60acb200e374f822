// oncoming: the game in a window, or headless for tests, demos, benchmarks and the soak run.
#include "engine/core/log.h"
#include "engine/core/resources_text.h"
#include "engine/platform/platform.h"
#include "engine/platform/runner.h"
#include "game/app_setup.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

namespace {

void usage() {
    std::cout <<
        "usage: oncoming [options]\n"
        "  --headless             run without a window at a fixed 1/60 s frame time\n"
        "  --scene NAME           first scene (default: the logo scene)\n"
        "  --seconds S            stop after S seconds of game time (S > 0)\n"
        "  --seed N               seed of the random source (0 to 2^64-1)\n"
        "  --data-dir DIR         folder for preferences and records (default: per-user folder)\n"
        "  --autopilot            a driver that steers through traffic\n"
        "  --mode M --level L --direction D --car C   store these choices before starting\n"
        "  --screenshot FILE --at S   write a PNG at S seconds of game time and exit\n"
        "  --replay FILE          play back recorded input; --record FILE records it\n"
        "  --script FILE          play a player script, then exit (status 3 when a step fails)\n"
        "  --size WxH             window or offscreen size in pixels (default 1280x720)\n"
        "  --gles                 draw through OpenGL ES 3.0, as a phone does\n";
}

// Option values, parsed as what they are: the whole text or nothing, never a conversion
// with undefined behaviour (a double cast to int) or a limit that cannot be reached.
template <typename T, typename... Format>
std::optional<T> parseWhole(const std::string& text, Format... format) {
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value, format...);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

// Mode, level, direction and car: whole numbers in the int range (the game clamps them).
std::optional<int> parseChoice(const std::string& text) { return parseWhole<int>(text, 10); }

// The seed: any whole number of its 64 bits.
std::optional<uint64_t> parseSeed(const std::string& text) { return parseWhole<uint64_t>(text, 10); }

// --seconds and --at: a finite number of seconds above 0 (0, a negative or NaN would never end).
std::optional<double> parseSeconds(const std::string& text) {
    std::optional<double> value = parseWhole<double>(text, std::chars_format::general);
    if (!value || !std::isfinite(*value) || *value <= 0) return std::nullopt;
    return value;
}

// A scene name, not a path: it is looked up under the scenes folder and nowhere else.
bool isSceneName(const std::string& text) {
    return !text.empty() && text.find('/') == std::string::npos && text.find('\\') == std::string::npos &&
           text.find("..") == std::string::npos;
}

// "2340x1080": two whole numbers of pixels, each 1..16384.
bool parseSize(const std::string& text, int& w, int& h) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    auto part = [](const std::string& p, int& out) {
        const std::optional<int> v = parseWhole<int>(p, 10);
        if (!v || *v < 1 || *v > 16384) return false;
        out = *v;
        return true;
    };
    return part(text.substr(0, x), w) && part(text.substr(x + 1), h);
}

} // namespace

// An installed game reads its assets beside its binary: <prefix>/bin/oncoming and
// <prefix>/share/oncoming/assets. Run from a build tree it keeps the source tree's.
static void useInstalledAssets() {
    const std::string installed = engine::installedResourceDir("../share/oncoming/assets");
    if (!installed.empty()) engine::resources::setRoot(installed);
}

int main(int argc, char** argv) {
    useInstalledAssets();
    engine::RunOptions run;
    game::LaunchOptions launch;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto fail = [&](const std::string& what) {
            std::cerr << "oncoming: " << a << " " << what << "\n";
            std::exit(2);
        };
        // A following option ("--seconds --seed 1") is a missing value, not the value.
        auto nextText = [&]() -> std::string {
            if (i + 1 >= argc || std::string_view(argv[i + 1]).starts_with("--")) fail("needs a value");
            return argv[++i];
        };
        auto number = [&](auto parse, const char* what) {
            const std::string text = nextText();
            auto value = parse(text);
            if (!value) fail("needs " + std::string(what) + ", not '" + text + "'");
            return *value;
        };
        auto choice = [&] { return number(parseChoice, "a whole number"); };
        auto seconds = [&] { return number(parseSeconds, "a finite number of seconds above 0"); };
        if (a == "--headless") run.headless = true;
        else if (a == "--scene") {
            run.scene = nextText();
            if (!isSceneName(run.scene)) fail("takes a scene name, not a path ('" + run.scene + "')");
        }
        else if (a == "--seconds") run.seconds = seconds();
        else if (a == "--seed") { run.seed = number(parseSeed, "a whole number from 0 to 18446744073709551615"); run.seeded = true; }
        else if (a == "--data-dir") run.dataDir = nextText();
        else if (a == "--screenshot") run.screenshot = nextText();
        else if (a == "--at") run.screenshotAt = seconds();
        else if (a == "--replay") run.replay = nextText();
        else if (a == "--record") run.record = nextText();
        else if (a == "--script") run.script = nextText();
        else if (a == "--size") {
            const std::string size = nextText();
            if (!parseSize(size, run.width, run.height)) fail("needs WIDTHxHEIGHT in pixels (1..16384), not '" + size + "'");
        }
        else if (a == "--gles") run.gles = true;
        else if (a == "--autopilot") launch.autopilot = true;
        else if (a == "--mode") launch.mode = choice();
        else if (a == "--level") launch.level = choice();
        else if (a == "--direction") launch.direction = choice();
        else if (a == "--car") launch.car = choice();
        else if (a == "--help" || a == "-h") { usage(); return 0; }
        else { std::cerr << "oncoming: unknown option " << a << "\n"; usage(); return 2; }
    }
    if (run.scene.empty()) run.scene = game::firstScene(launch);
    return engine::run(run, game::makeRunHooks(launch, run));
}
