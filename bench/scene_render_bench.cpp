// Scene-side cost of a race-sized frame: the visibility pass and the frame description of 300
// renderers (cars of a body and four wheels each) with 8 lights and a 40-widget HUD.
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace engine;

namespace {

// Both benchmarks call this before their timed loop, so building the scene is not measured.
// Positions follow from the loop counters with nothing random, so both measure the same layout.
void buildRaceLikeScene(World& world) {
    GameObject* cam = world.createGameObject("Camera");
    cam->setTag("MainCamera");
    cam->transform().setPosition(Vec3(0, 3, -6));
    cam->addComponent<Camera>();
    world.createGameObject("Sun")->addComponent<Light>();
    for (int car = 0; car < 60; ++car) {
        GameObject* root = world.createGameObject("Car" + std::to_string(car));
        // Four columns at x -4.5, -1.5, 1.5 and 4.5, with z running from -100 to 372. Car 13 lands
        // at x -1.5, z 4.
        root->transform().setPosition(Vec3(float(car % 4) * 3 - 4.5f, 0, float(car) * 8 - 100));
        root->addComponent<MeshRenderer>()->mesh.size = Vec3(1.8f, 1.2f, 4);
        for (int w = 0; w < 4; ++w) {
            GameObject* wheel = world.createGameObject("Wheel", &root->transform());
            // Odd wheels go to +x and the first two to +z, so w = 2 sits at (-0.8, 0.3, -1.3) from
            // its car.
            wheel->transform().setLocalPosition(Vec3(w % 2 ? 0.8f : -0.8f, 0.3f, w < 2 ? 1.3f : -1.3f));
            auto* r = wheel->addComponent<MeshRenderer>();
            r->mesh.primitive = Primitive::Cylinder;
            r->mesh.axis = 0;
        }
        // Passes for cars 0, 8 and so on to 56: eight spot lamps besides the Sun.
        if (car % 8 == 0) {
            GameObject* lamp = world.createGameObject("Lamp", &root->transform());
            lamp->addComponent<Light>()->type = LightKind::Spot;
        }
    }
    GameObject* canvas = world.createGameObject("Canvas");
    canvas->addComponent<Canvas>();
    for (int i = 0; i < 40; ++i) {
        GameObject* w = world.createGameObject("Widget", &canvas->transform());
        auto* rt = w->addComponent<RectTransform>();
        // Eight columns by five rows; the integer division picks the row. Widget 13 is column 5,
        // row 1, at (120, -100).
        rt->anchoredPosition = Vec2(float(i % 8) * 120 - 480, float(i / 8) * 100 - 200);
        w->addComponent<Image>();
        if (i % 2 == 0) w->addComponent<Text>()->text = "Score " + std::to_string(i);
    }
}

void BM_VisibilityAndUiPass(benchmark::State& state) {
    log::setQuiet(true);
    World world;
    buildRaceLikeScene(world);
    RenderSystem* rs = RenderSystem::of(world);
    UiSystem* ui = UiSystem::of(world);
    // The two passes are called directly, without world.frame, so no other per-frame work enters
    // the timing.
    for (auto _ : state) {
        rs->afterLateUpdate(world);
        ui->afterLateUpdate(world);
    }
}
BENCHMARK(BM_VisibilityAndUiPass);

void BM_DrawFrameDescription(benchmark::State& state) {
    log::setQuiet(true);
    World world;
    buildRaceLikeScene(world);
    // One whole frame runs untimed, because the loop below only draws and updates nothing itself.
    world.frame(1.0f / 60);
    RenderSystem* rs = RenderSystem::of(world);
    UiSystem* ui = UiSystem::of(world);
    for (auto _ : state) {
        // A fresh description each time keeps items from piling up across iterations; its
        // construction and destruction are part of the measured time.
        FrameData frame;
        rs->draw(world, frame);
        ui->draw(world, frame);
        benchmark::DoNotOptimize(frame.items.data());
    }
}
BENCHMARK(BM_DrawFrameDescription);

} // namespace
