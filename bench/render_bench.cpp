// Offscreen frame cost on this machine's GL (Mesa llvmpipe here): a busy night road of 300
// box meshes, 8 point/spot lights, fog, a starry sky, 40 UI images and 20 labels at 1280×720.
// Run with SDL_VIDEODRIVER=offscreen.
#include "bench/offscreen.h"
#include "engine/platform/platform.h"
#include "engine/render/text_atlas.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

using namespace engine;

// One window for this file's benchmarks, made on first use.
Platform* platform() {
    // The initialiser runs once, so a null result is kept too: later calls return null again
    // without another try, and runFrames then skips with an error.
    static std::unique_ptr<Platform> p = bench::makeOffscreenPlatform();
    return p.get();
}

// The constructor fills the whole frame once, and rendering then reuses it unchanged but for the
// greyscale flag. The draw items point at the mesh members of this same object, so a copy or a
// move would leave them pointing into the old one; runFrames keeps a single static instance.
struct BenchScene {
    MeshDesc ground, body, cabin, wheel, post;
    FrameData frame;
    BenchScene() {
        ground.size = {40, 0.1f, 400};
        body.size = {1.8f, 0.6f, 4};
        cabin.size = {1.6f, 0.5f, 2};
        wheel.size = {0.3f, 0.7f, 0.7f};
        post.size = {0.2f, 5, 0.2f};
        CameraData cam;
        cam.position = {0, 4, -8};
        cam.rotation = math::euler(12, 0, 0);
        frame.cameras.push_back(cam);
        frame.fog.enabled = true;
        frame.fog.start = 30;
        frame.fog.end = 160;
        frame.fog.color = {0.08f, 0.1f, 0.2f, 1};
        frame.sky.zenith = {0.02f, 0.03f, 0.1f, 1};
        frame.sky.horizon = {0.1f, 0.12f, 0.25f, 1};
        frame.sky.stars = 1;
        frame.ambientIntensity = 0.2f;
        LightData sun;
        sun.direction = glm::normalize(Vec3(0.3f, -1, 0.4f));
        sun.intensity = 0.2f;
        frame.lights.push_back(sun);
        for (int i = 0; i < 8; ++i) {
            LightData l;
            l.kind = i < 4 ? LightKind::Spot : LightKind::Point;
            // i / 2 is integer division, so the spots stand in pairs like headlamps: i = 0 and 1
            // at z 2, i = 2 and 3 at z 12. The point lights alternate between x -6 and 6 at z 0,
            // 15, 30 and 45.
            l.position = i < 4 ? Vec3(i % 2 ? 0.8f : -0.8f, 0.7f, 2.0f + float(i / 2) * 10) : Vec3(i % 2 ? 6 : -6, 5, float(i - 4) * 15);
            l.direction = glm::normalize(Vec3(0, -0.15f, 1));
            l.range = i < 4 ? 40 : 15;
            l.spotAngle = 50;
            l.intensity = 2;
            frame.lights.push_back(l);
        }
        auto add = [&](const MeshDesc* m, Vec3 at, Color c) {
            DrawItem d;
            d.mesh = m;
            d.model = glm::translate(Mat4(1), at);
            d.material.color = c;
            frame.items.push_back(d);
        };
        // The ground is one item and the cars add 49 * 6 = 294, so the closing loop starts at 295
        // and adds five posts.
        add(&ground, {0, -0.05f, 180}, {0.25f, 0.25f, 0.27f, 1});
        // 49 cars of 6 meshes each, with lamp posts to make 300.
        for (int i = 0; i < 49; ++i) {
            // Rows of four, 12 apart: the last car, i = 48, stands at x -4.5 and z 4 + 12 * 12 =
            // 148, just short of the fog's end at 160.
            float x = float(i % 4) * 3 - 4.5f, z = 4 + float(i / 4) * 12;
            // The periods 5, 7 and 6 share no factor, so a colour would come back only after 210
            // cars and the 49 here all differ.
            Color c{0.2f + 0.15f * float(i % 5), 0.3f + 0.1f * float(i % 7), 0.9f - 0.12f * float(i % 6), 1};
            add(&body, {x, 0.6f, z}, c);
            add(&cabin, {x, 1.15f, z - 0.3f}, {0.7f, 0.8f, 0.9f, 1});
            // w % 2 picks the side and w / 2 the axle: w = 3 gives x + 0.95 and z + 1.3.
            for (int w = 0; w < 4; ++w) add(&wheel, {x + (w % 2 ? 0.95f : -0.95f), 0.35f, z + (w / 2 ? 1.3f : -1.3f)}, {0.1f, 0.1f, 0.1f, 1});
        }
        while (frame.items.size() < 300) add(&post, {frame.items.size() % 2 ? 8.0f : -8.0f, 2.5f, float(frame.items.size()) * 3}, {0.6f, 0.6f, 0.6f, 1});
        // Ten columns by four rows; the last image ends at 1200 by 280, clear of the labels, which
        // begin at 320.
        for (int i = 0; i < 40; ++i) {
            UiItem img;
            img.rect = {20.0f + float(i % 10) * 120, 20.0f + float(i / 10) * 70, 100, 50};
            img.color = {0, 0, 0, 0.4f};
            if (i % 4 == 0) img.sprite = "builtin:blob";
            frame.ui.push_back(img);
        }
        for (int i = 0; i < 20; ++i) {
            UiItem t;
            t.kind = UiItem::Kind::Text;
            t.rect = {20.0f + float(i % 5) * 250, 320.0f + float(i / 5) * 90, 240, 80};
            // Odd labels are Cyrillic in regular weight, even ones Latin in bold, and every third
            // is larger, so the atlas serves four combinations.
            t.text = i % 2 ? "Дистанция 1234" : "Score 98765";
            t.fontSize = i % 3 ? 28 : 40;
            t.bold = i % 2 == 0;
            frame.ui.push_back(t);
        }
    }
};

// Both variants draw the same static scene. The flag is set on each call because the scene still
// holds the value of the variant run before.
void runFrames(benchmark::State& state, bool grey) {
    Platform* p = platform();
    if (!p) { state.SkipWithError("no offscreen OpenGL context"); return; }
    static BenchScene scene;
    scene.frame.cameras[0].greyscale = grey;
    p->render(scene.frame);  // warm the caches
    // Drains the warm-up frame, or the first timed iteration would pay for it.
    glFinish();
    for (auto _ : state) {
        p->render(scene.frame);
        glFinish();  // the frame is only done when the software rasteriser is
    }
    // A rate counter is divided by the elapsed time: 120 iterations in 2 s show as 60.
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["cores"] = double(std::thread::hardware_concurrency());
    // ONCOMING_BENCH_SHOT=prefix saves one picture of each variant to look at.
    static bool saved[2] = {false, false};
    const char* shot = std::getenv("ONCOMING_BENCH_SHOT");
    // grey serves as index 0 or 1. The flags are static because the library calls this function
    // several times for each benchmark.
    if (shot && !saved[grey]) {
        saved[grey] = true;
        p->saveScreenshot(std::string(shot) + (grey ? "_grey.png" : ".png"));
    }
}

void BM_Frame(benchmark::State& state) { runFrames(state, false); }
void BM_FrameGreyTone(benchmark::State& state) { runFrames(state, true); }
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FrameGreyTone)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

// A 10-character label that changes every frame (a speedometer, a distance counter).
void BM_ChangingLabelLayout(benchmark::State& state) {
    std::vector<render::TextQuad> quads;
    UiRect rect{100, 100, 300, 60};
    char text[16];
    int n = 0;
    std::snprintf(text, sizeof text, "%07d km", 0);
    render::layoutText(text, 32, true, TextAlign::MiddleRight, rect, quads);  // glyphs rasterised once
    for (auto _ : state) {
        // The modulo keeps the number within seven digits, so the text stays at 10 characters and
        // fits the buffer with its terminator.
        std::snprintf(text, sizeof text, "%07d km", n++ % 10000000);
        // clear() keeps the capacity, so the vector's storage is reused between labels.
        quads.clear();
        render::layoutText(text, 32, true, TextAlign::MiddleRight, rect, quads);
        benchmark::DoNotOptimize(quads.data());
    }
}
BENCHMARK(BM_ChangingLabelLayout)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
