// The service components (ads, analytics) sit in every scene but live once per application.
#include "engine/scene/loader.h"
#include "engine/scene/world.h"
#include "game/services/ads_manager.h"
#include "game/services/analytics2.h"
#include "tests/support/sandbox_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace game {
namespace {

// Runs a world on a scene file written into the sandbox and follows a static instance reference
// through repeated loads, an explicit destroy and the end of the world. The fixture sets up the
// file and resource root, and one template does the same checks for both component types.
class SingleInstanceTest : public test_support::SandboxTest {
protected:
    SingleInstanceTest() : SandboxTest("single") {}

    void SetUp() override {
        SandboxTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // code below would go on with a sandbox that failed.
        if (HasFatalFailure()) return;
        const std::string root = dir_ + "/assets";
        std::filesystem::create_directories(root + "/scenes");
        test_support::writeBytes(root + "/scenes/menu.json", R"({"objects": [
            {"name": "Ads", "components": [{"type": "AdsManager"}]},
            {"name": "Analytics", "components": [{"type": "Analytics2"}]}]})");
        engine::resources::setRoot(root);
        engine::loader::clearTemplateCache();
    }
    void TearDown() override {
        engine::loader::clearTemplateCache();
        SandboxTest::TearDown();
    }

    static int count(const engine::World& world, const std::string& name) {
        int n = 0;
        for (auto& object : world.objects()) n += object->name() == name;
        return n;
    }

    // Every load of the scene brings a copy; the first stays the instance, the later go, and
    // destroying the instance's object frees the slot.
    template <class T>
    void expectOnePerApplication(engine::Ref<T>& instance, const std::string& objectName) {
        SCOPED_TRACE(objectName);
        {
            engine::World world;
            ASSERT_TRUE(world.loadSceneNow("menu"));
            world.frame(1.0f / 60);
            T* first = instance.get();
            ASSERT_NE(first, nullptr);
            for (int load = 0; load < 2; ++load) {
                ASSERT_TRUE(world.loadSceneNow("menu"));
                world.frame(1.0f / 60);
                EXPECT_EQ(instance.get(), first);
                // The pointer check alone would still pass if a later load left a second object
                // beside the first, so the objects are counted too.
                EXPECT_EQ(count(world, objectName), 1);
            }
            world.destroy(&first->gameObject());
            world.frame(1.0f / 60);
            EXPECT_EQ(instance.get(), nullptr);
        }
        // The reference is static and outlives the world, so it is read again once the block has
        // destroyed that world.
        EXPECT_EQ(instance.get(), nullptr);
    }
};

TEST_F(SingleInstanceTest, AdsAndAnalyticsKeepTheirFirstCopyAcrossSceneLoads) {
    // The scene holds both components, so this call also loads an Analytics2 that it never
    // destroys by hand; the next call starts with a new world.
    expectOnePerApplication(AdsManager::Instance, "Ads");
    expectOnePerApplication(Analytics2::Instance, "Analytics");
}

} // namespace
} // namespace game
