// The world calls update() and lateUpdate() only on components whose type has them; a hook
// inherited from an intermediate base counts, and the calls keep the order of creation.
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string>& calls() {
    static std::vector<std::string> c;
    return c;
}

class HookTicker : public Component {
public:
    std::string label = "ticker";
    void update() override { calls().push_back(label + ".update"); }
    static void describe(TypeBuilder<HookTicker>& t) { t.field("label", &HookTicker::label); }
};
ENGINE_COMPONENT(HookTicker)

// Has update() only through its base.
class HookInherited : public HookTicker {
public:
    static void describe(TypeBuilder<HookInherited>&) {}
};
ENGINE_COMPONENT(HookInherited)

class HookLate : public Component {
public:
    std::string label = "late";
    void lateUpdate() override { calls().push_back(label + ".late"); }
    static void describe(TypeBuilder<HookLate>& t) { t.field("label", &HookLate::label); }
};
ENGINE_COMPONENT(HookLate)

class HookIdle : public Component {
public:
    static void describe(TypeBuilder<HookIdle>&) {}
};
ENGINE_COMPONENT(HookIdle)

TEST(FrameHooks, OnlyTypesWithTheHookAreCalledInCreationOrder) {
    EXPECT_TRUE(ComponentRegistry::instance().find("HookTicker")->hasUpdate);
    EXPECT_TRUE(ComponentRegistry::instance().find("HookInherited")->hasUpdate);
    EXPECT_FALSE(ComponentRegistry::instance().find("HookInherited")->hasLateUpdate);
    EXPECT_FALSE(ComponentRegistry::instance().find("HookIdle")->hasUpdate);
    EXPECT_FALSE(ComponentRegistry::instance().find("HookIdle")->hasVisibilityHandler);

    World world;
    GameObject* a = world.createGameObject("A");
    a->addComponent<HookIdle>();
    a->addComponent<HookInherited>()->label = "a";
    a->addComponent<HookLate>()->label = "a";
    GameObject* b = world.createGameObject("B");
    b->addComponent<HookTicker>()->label = "b";
    b->addComponent<HookLate>()->label = "b";
    calls().clear();
    world.frame(1.0f / 60);
    EXPECT_EQ(calls(), (std::vector<std::string>{"a.update", "b.update", "a.late", "b.late"}));

    // Removed components leave every list; the copy of a tree joins them.
    world.destroy(a->getComponent<HookInherited>());
    world.frame(1.0f / 60);
    world.instantiate(*b);
    calls().clear();
    world.frame(1.0f / 60);
    EXPECT_EQ(calls(), (std::vector<std::string>{"b.update", "b.update", "a.late", "b.late", "b.late"}));
}

} // namespace
