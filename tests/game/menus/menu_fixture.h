#pragma once
// A scene of the test's own, written into a fresh resource root that borrows the committed
// texts, sprites and skies, and run in a world with a headless platform, so links, quitting and
// scene loads behave as in a headless game. Fresh preference store and data folder per test.
#include "engine/audio/audio_source.h"
#include "engine/core/resources_text.h"
#include "engine/platform/platform.h"
#include "engine/scene/loader.h"
#include "engine/scene/world.h"
#include "tests/support/sandbox_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace game::testing {

class MenuSceneTest : public test_support::SandboxTest {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    MenuSceneTest() : SandboxTest("menus") {}

    void SetUp() override {
        SandboxTest::SetUp();
        if (HasFatalFailure()) return;
        assets_ = dir_ + "/assets";
        std::filesystem::create_directories(assets_);
        for (const char* shared : {"Text", "Skyboxes", "Sprites"})
            std::filesystem::create_directory_symlink(savedRoot_ + "/" + shared, assets_ + "/" + shared);
        engine::resources::setRoot(assets_);
        engine::loader::clearTemplateCache();
        platform_ = engine::makeHeadlessPlatform();
    }
    void TearDown() override {
        world_.reset();
        engine::loader::clearTemplateCache();
        SandboxTest::TearDown();
    }

    void put(const std::string& relative, const std::string& text) {
        const std::string path = assets_ + "/" + relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }

    // Loads the scene and runs its first frame.
    engine::World& load(const std::string& scene) {
        world_ = std::make_unique<engine::World>();
        world_->setPlatform(platform_.get());
        EXPECT_TRUE(world_->loadSceneNow(scene));
        world_->frame(kFrame);
        return *world_;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world_->frame(kFrame);
    }
    void press(engine::Key key) {
        world_->input().pressed[size_t(key)] = true;
        world_->frame(kFrame);
        world_->input().beginFrame();
    }
    engine::GameObject& object(const std::string& path) {
        engine::GameObject* o = world_->find(path);
        EXPECT_TRUE(o) << path;
        static engine::GameObject none("none");
        return o ? *o : none;
    }
    template <class T> T& component(const std::string& path) {
        T* c = object(path).getComponent<T>();
        EXPECT_TRUE(c) << path;
        static T none;
        return c ? *c : none;
    }
    // Sends a button's message to "MAIN"-like objects as a press would.
    void call(const std::string& path, const std::string& method, const engine::Value& arg = {}) {
        EXPECT_TRUE(object(path).sendMessage(method, arg)) << path << " " << method;
    }
    bool active(const std::string& path) {
        engine::GameObject* o = world_->find(path);
        return o != nullptr;   // look-ups find active objects only
    }

    std::string assets_;
    std::unique_ptr<engine::Platform> platform_;
    std::unique_ptr<engine::World> world_;
};

} // namespace game::testing
