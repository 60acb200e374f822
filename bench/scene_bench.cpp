// Frame cost of the scene graph and the cost of instantiating a template.
#include "engine/core/log.h"
#include "engine/scene/loader.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace engine;

namespace {

// The turn is scaled by the frame time: speed 30 at 1/60 s gives 0.5 per frame.
class Spinner : public Component {
public:
    float speed = 30;
    void update() override { transform().rotate(Vec3(0, 1, 0), speed * world().deltaTime()); }
    static void describe(TypeBuilder<Spinner>& t) { t.field("speed", &Spinner::speed); }
};
// The template below names its components by type and sets their fields by the names given in
// describe, so a rename here must be made in that JSON too.
ENGINE_COMPONENT(Spinner)

class Counter : public Component {
public:
    int frames = 0;
    Ref<Transform> target;
    void update() override { ++frames; }
    // Adds a late pass and a test of the reference to each frame; adding 0 leaves frames as the
    // count of updates.
    void lateUpdate() override { if (target) frames += 0; }
    static void describe(TypeBuilder<Counter>& t) { t.field("frames", &Counter::frames).field("target", &Counter::target); }
};
ENGINE_COMPONENT(Counter)

void BM_Frame1000Objects(benchmark::State& state) {
    log::setQuiet(true);
    World world;
    for (int i = 0; i < 1000; ++i) {
        GameObject* go = world.createGameObject("Object" + std::to_string(i));
        go->addComponent<Spinner>();
        go->addComponent<Counter>();
    }
    // One frame runs before the clock, so first-frame work on the new objects is not measured.
    world.frame(1.0f / 60);
    for (auto _ : state) world.frame(1.0f / 60);
    state.SetLabel("1000 objects, 2 components each");
}
BENCHMARK(BM_Frame1000Objects)->Unit(benchmark::kMicrosecond);

// The same frame with components that do nothing: what the world itself costs.
class Idle : public Component {
public:
    int frames = 0;
    void update() override { ++frames; }
    static void describe(TypeBuilder<Idle>&) {}
};
ENGINE_COMPONENT(Idle)

void BM_Frame1000ObjectsEngineOnly(benchmark::State& state) {
    log::setQuiet(true);
    World world;
    for (int i = 0; i < 1000; ++i) {
        GameObject* go = world.createGameObject("Object" + std::to_string(i));
        // Two per object match the 2000 components of BM_Frame1000Objects, so the two times differ
        // by what the components do, not by their number.
        go->addComponent<Idle>();
        go->addComponent<Idle>();
    }
    world.frame(1.0f / 60);
    for (auto _ : state) world.frame(1.0f / 60);
}
BENCHMARK(BM_Frame1000ObjectsEngineOnly)->Unit(benchmark::kMicrosecond);

// Builds 35 objects: the root, 5 groups, 25 parts, and Extra with its 3 children. References run
// both ways, from the root down to a part and from each part up to its own group.
std::string thirtyObjectTemplate() {
    // A car-sized tree: a root, five groups of five parts, each with a component or two.
    std::string j = R"({"name":"Car","components":[{"type":"Counter","target":"Group0/Part0"}],"children":[)";
    for (int g = 0; g < 5; ++g) {
        // JSON allows no trailing comma, so the separator goes before each element but the first.
        if (g) j += ",";
        j += R"({"name":"Group)" + std::to_string(g) + R"(","position":[0,1,)" + std::to_string(g) + R"(],"components":[{"type":"Spinner","speed":10}],"children":[)";
        for (int p = 0; p < 5; ++p) {
            if (p) j += ",";
            j += R"({"name":"Part)" + std::to_string(p) + R"(","components":[{"type":"Counter","target":"Group)" + std::to_string(g) + R"("}]})";
        }
        j += "]}";
    }
    j += R"(,{"name":"Extra","children":[{"name":"A"},{"name":"B"},{"name":"C"}]}]})";
    return j;
}

void BM_Instantiate30ObjectTemplate(benchmark::State& state) {
    log::setQuiet(true);
    World world;
    auto proto = loader::buildTemplate(thirtyObjectTemplate(), "bench");
    if (!proto) { state.SkipWithError("template did not load"); return; }
    int objects = 0;
    // Counted from the built tree, so the label follows any change to the template.
    proto->root->visit(true, [&](const GameObject&) { ++objects; return true; });
    std::vector<GameObject*> made;
    for (auto _ : state) {
        made.push_back(world.instantiate(*proto->root, Vec3(0), Quat(1, 0, 0, 0)));
        // Emptying the world every 64 instances bounds it at 64 * 35 = 2240 template objects,
        // however many iterations run. The clock is stopped meanwhile, so only instantiation is
        // timed.
        if (made.size() == 64) {
            state.PauseTiming();
            for (GameObject* g : made) world.destroy(g);
            // A frame of zero length after the destroy calls, still off the clock, so work they
            // leave to a frame is not charged to the next instance.
            world.frame(0);
            // The pointers refer to destroyed objects by now; kept, they would be destroyed again
            // with the next batch.
            made.clear();
            state.ResumeTiming();
        }
    }
    state.SetLabel(std::to_string(objects) + " objects per instance");
}
BENCHMARK(BM_Instantiate30ObjectTemplate)->Unit(benchmark::kMicrosecond);

} // namespace
