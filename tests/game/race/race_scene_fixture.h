#pragma once
// A small race scene of its own per test: the race controller, HUD, input and cameras as in the
// real scene, but with one-object mode, level and car templates, so a test sees the controller's
// own behaviour and nothing of the traffic, road or car roster. Fresh preference store, data
// folder and resource root per test.
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/resources_text.h"
#include "engine/scene/loader.h"
#include "engine/scene/world.h"
#include "game/services/ads_manager.h"
#include "tests/support/fake_ads.h"
#include "tests/support/sandbox_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace game::testing {

inline constexpr float kFrame = 1.0f / 60.0f;

// Modes 0 and 1 have templates of their own so a test can tell which one was created; modes
// 2-6 reuse mode 1's.
inline const char* kRaceScene = R"({
  "objects": [
    { "name": "MAIN", "tag": "MAIN", "components": [
      { "type": "GameController2",
        "gameModeName": ["TestTutorial", "TestMode", "TestMode", "TestMode", "TestMode", "TestMode", "TestMode"],
        "gameLevelName": ["TestLevel0", "TestLevel1"],
        "startPoint": "/StartPoint",
        "carPrefabName": ["TestCar", "TestCarTwo"] },
      { "type": "GUIController",
        "canvas": "/Canvas",
        "msg": "/Canvas/Message",
        "pauseGUI": "/Canvas/Pause",
        "gameGUI": "/Canvas/Game",
        "controlsGUI": "/Canvas/Controls",
        "playerLoseGUI": "/Canvas/Lose",
        "loading": "/Canvas/Loading",
        "controlsGuiType": ["/Canvas/Controls/Tilt", "/Canvas/Controls/Buttons"],
        "distancemetr": "/Canvas/Game/Distance",
        "speedometr": "/Canvas/Game/Speed",
        "brokenGlass": "/Canvas/Glass",
        "floatingMessages": "TestUI/Float" },
      { "type": "InputController" },
      { "type": "PlayerMoney" },
      { "type": "Scores" },
      { "type": "ScoresXml" } ] },
    { "name": "SoundPlayer", "components": [ { "type": "AudioSource", "clip": "Sounds/click", "volume": 1 } ] },
    { "name": "MusicPlayer", "components": [ { "type": "AudioSource", "clip": "Sounds/music", "volume": 1 } ] },
    { "name": "Ads", "components": [ { "type": "AdsManager" } ] },
    { "name": "StartPoint", "position": [1, 0, 5] },
    { "name": "CameraRig", "tag": "MainCamera", "position": [0, 5, -9], "rotation": [18, 0, 0], "components": [
      { "type": "FollowTarget", "offset": [0, 7.5, -9] },
      { "type": "CamFixTo" },
      { "type": "CamSmoothFollow" },
      { "type": "CameraControl" } ] },
    { "name": "Tutorial", "active": false, "components": [ { "type": "Tutorial" } ] },
    { "name": "Canvas", "children": [
      { "name": "Game", "children": [
        { "name": "Distance", "components": [ { "type": "Text", "text": "" } ] },
        { "name": "Speed", "components": [ { "type": "Text", "text": "" } ] } ] },
      { "name": "Controls", "children": [ { "name": "Tilt" }, { "name": "Buttons" } ] },
      { "name": "Pause", "active": false },
      { "name": "Lose", "active": false },
      { "name": "Glass", "active": false },
      { "name": "Loading", "active": false },
      { "name": "Message", "active": false, "children": [
        { "name": "Text", "components": [ { "type": "Text", "text": "" } ] } ] } ] }
  ]
})";

class RaceSceneTest : public test_support::SandboxTest {
protected:
    RaceSceneTest() : SandboxTest("race") {}

    void SetUp() override {
        SandboxTest::SetUp();
        if (HasFatalFailure()) return;

        // Sounds and sky come from the committed assets; the race's own templates from here.
        assets_ = dir_ + "/assets";
        std::filesystem::create_directories(assets_);
        for (const char* shared : {"Text", "Skyboxes"})
            std::filesystem::create_directory_symlink(savedRoot_ + "/" + shared, assets_ + "/" + shared);
        put("scenes/race.json", kRaceScene);
        put("Modes/TestTutorial.json", R"({"name":"TestTutorial","tag":"Mode","components":[{"type":"TutorialMode"}]})");
        put("Modes/TestMode.json", R"({"name":"TestMode","tag":"Mode"})");
        put("Levels/TestLevel0.json", R"({"name":"TestLevel0"})");
        put("Levels/TestLevel1.json", R"({"name":"TestLevel1"})");
        putCar("TestCar", 1);
        putCar("TestCarTwo", 1);
        put("TestUI/Float.json", R"({"name":"Float","components":[
            {"type":"Text","text":"","color":"#ffd23a"},{"type":"FloatingMessages"}]})");
        engine::resources::setRoot(assets_);
        engine::loader::clearTemplateCache();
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

    // The smallest race car: the root with the player's component, its sound and a driver point.
    void putCar(const std::string& name, int lives) {
        put("Cars/" + name + ".json", R"({"name":")" + name + R"(","tag":"Player","components":[
            {"type":"PlayerCar","lifeCount":)" + std::to_string(lives) + R"(,"cam2Distance":7,"cam2Height":3},
            {"type":"AudioSource","clip":"Sounds/crash","volume":1}],
            "children":[{"name":"DriverPos","tag":"DriverPos","position":[0,1.1,0.2]}]})");
    }

    // Loads the race scene and runs its first frame (every start-up step done).
    engine::World& startRace() {
        world_ = std::make_unique<engine::World>();
        EXPECT_TRUE(world_->loadSceneNow("race"));
        // Ad services that always have an interstitial, so a test sees each one asked for.
        if (AdsManager* ads = AdsManager::Instance.get()) {
            auto inter = std::make_unique<test_support::FakeInterstitialAds>(adCalls_);
            inter->interstitialReady = inter->refill = true;
            ads->UseProviders(std::make_unique<test_support::FakeVideoAds>(adCalls_), std::move(inter));
        }
        world_->frame(kFrame);
        return *world_;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world_->frame(kFrame);
    }
    // One frame in which the key went down.
    void press(engine::Key key) {
        world_->input().pressed[size_t(key)] = true;
        world_->frame(kFrame);
        world_->input().beginFrame();
    }

    engine::GameObject& object(const std::string& path) {
        engine::GameObject* o = world_->find(path);
        if (!o) {
            for (auto& candidate : world_->objects())
                if (candidate->path() == path) o = candidate.get();
        }
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    bool shown(const std::string& path) { return object(path).activeSelf(); }

    // Interstitials shown so far.
    int adsShown() const { return adCalls_.count("inter.ShowInterstitial") + adCalls_.count("video.Show video"); }

    std::string assets_;
    std::unique_ptr<engine::World> world_;
    test_support::AdCalls adCalls_;
};

} // namespace game::testing
