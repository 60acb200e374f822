// The language holder and the localised pairs: the first start, switching and storing, the
// single instance across scene loads and the three ways a pair applies the language.
#include "engine/core/log.h"
#include "engine/scene/loader.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/storage/prefs.h"
#include "game/localisation/localization.h"
#include "game/localisation/localizator.h"
#include "tests/support/sandbox_test.h"
#include "tests/support/scoped_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace game {
namespace {

// A pair "Name" with the members "Name/En" and "Name/Ru"; `flags` adds loadImmediatly/loadOnce.
std::string pair(const std::string& name, const std::string& flags = "", bool withRu = true) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "Localization", "en": "./En")" +
           (withRu ? R"(, "ru": "./Ru")" : "") + flags + R"(}], "children": [
              {"name": "En", "components": [{"type": "Text", "text": "Hello"}]},
              {"name": "Ru", "active": false, "components": [{"type": "Text", "text": "Привет"}]}]})";
}

// An object by its path from the root, active or not.
const engine::GameObject* byPath(const engine::World& world, const std::string& path) {
    const size_t slash = path.find('/');
    const std::string root = path.substr(0, slash);
    for (auto& o : world.objects()) {
        if (o->transform().parent() || o->name() != root) continue;
        if (slash == std::string::npos) return o.get();
        if (const engine::Transform* t = o->transform().find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

class LocalizatorTest : public test_support::SandboxTest {
protected:
    LocalizatorTest() : SandboxTest("lang") {}

    void SetUp() override {
        SandboxTest::SetUp();
        if (HasFatalFailure()) return;
        const std::string root = dir_ + "/assets";
        std::filesystem::create_directories(root + "/scenes");
        test_support::writeBytes(root + "/scenes/menu.json", R"({"objects": [
            {"name": "Services", "components": [{"type": "Localizator"}]},
            )" + pair("Title") + R"(,
            {"name": "Panel", "children": [)" + pair("Immediate", R"(, "loadImmediatly": true)") + "," +
                                                pair("Once", R"(, "loadOnce": true)") + "," + pair("Every") + R"(]},
            )" + pair("Half", "", false) + "]}");
        // The next scene brings its own holder, scene-set to Russian.
        test_support::writeBytes(root + "/scenes/race.json", R"({"objects": [
            {"name": "Services", "components": [{"type": "Localizator", "curLangStr": "Ru"}]},
            )" + pair("Hud") + "]}");
        engine::resources::setRoot(root);
        engine::loader::clearTemplateCache();
    }
    void TearDown() override {
        engine::loader::clearTemplateCache();
        SandboxTest::TearDown();
    }

    // Loads a scene and runs the frame in which the pairs apply the language.
    void load(const std::string& scene) {
        ASSERT_TRUE(world.loadSceneNow(scene));
        world.frame(1.0f / 60);
        world.frame(1.0f / 60);
    }
    // Which member a pair shows: "en", "ru", "both" or "none".
    std::string shown(const std::string& path) const {
        const engine::GameObject* en = byPath(world, path + "/En");
        const engine::GameObject* ru = byPath(world, path + "/Ru");
        const bool e = en && en->activeInHierarchy(), r = ru && ru->activeInHierarchy();
        return e && r ? "both" : e ? "en" : r ? "ru" : "none";
    }
    Localizator& holder() const { return *Localizator::Instance.get(); }

    engine::World world;
};

TEST_F(LocalizatorTest, AFirstStartFollowsTheSystemAndAStoredChoiceWinsOverIt) {
    struct Case { const char* stored; const char* system; const char* shows; bool warns; };
    const Case cases[] = {
        {nullptr, "ru_RU.UTF-8", "ru", false},
        {nullptr, "en_US.UTF-8", "en", false},
        {nullptr, "de_DE.UTF-8", "en", false},   // a language the game does not speak
        {nullptr, nullptr, "en", false},         // the system says nothing
        {"Ru", "en_US.UTF-8", "ru", false},
        {"En", "ru_RU.UTF-8", "en", false},
        {"", "ru_RU.UTF-8", "en", false},        // stored but empty: English
        {"Fr", "ru_RU.UTF-8", "en", true},       // unknown: the language stays English, logged
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored ? c.stored : "(none)") + " / " + (c.system ? c.system : "(none)"));
        test_support::ScopedEnv env{{"LANG", c.system}, {"LANGUAGE", nullptr}, {"LC_ALL", nullptr}};
        engine::Prefs::deleteAll();
        if (c.stored) engine::Prefs::setString("Localization", c.stored);
        engine::log::Capture log;
        {
            engine::World w;
            ASSERT_TRUE(w.loadSceneNow("menu"));
            w.frame(1.0f / 60);
            w.frame(1.0f / 60);
            const engine::GameObject* ru = byPath(w, "Title/Ru");
            ASSERT_TRUE(ru);
            EXPECT_EQ(ru->activeInHierarchy() ? "ru" : "en", std::string(c.shows));
            // Reading it again does not repeat the line.
            Localizator::Instance->LoadLang();
        }
        int warnings = 0;
        for (const std::string& line : log.lines()) warnings += line.find("neither \"En\" nor \"Ru\"") != std::string::npos;
        EXPECT_EQ(warnings, c.warns ? 1 : 0);
        // Nothing is stored by starting.
        EXPECT_EQ(engine::Prefs::hasKey("Localization"), c.stored != nullptr);
    }
}

TEST_F(LocalizatorTest, TheButtonSwitchesAtOnceAndOnlyLeavingTheOptionsStores) {
    test_support::ScopedEnv env{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", nullptr}, {"LC_ALL", nullptr}};
    load("menu");
    EXPECT_EQ(shown("Title"), "en");
    holder().ChangeLang();
    EXPECT_EQ(shown("Title"), "ru");   // the same frame
    EXPECT_EQ(holder().GetLang(), Lang::Ru);
    EXPECT_FALSE(engine::Prefs::hasKey("Localization"));
    holder().ChangeLang();
    EXPECT_EQ(shown("Title"), "en");
    holder().ChangeLang();
    EXPECT_FALSE(engine::Prefs::hasKey("Localization"));
    // The messages the menu may send by name do the same.
    ASSERT_TRUE(world.find("Services")->sendMessage("SaveLang"));
    EXPECT_EQ(engine::Prefs::getString("Localization"), "Ru");

    // The next launch starts in Russian.
    world.destroy(&holder().gameObject());
    world.frame(1.0f / 60);
    ASSERT_FALSE(Localizator::Instance);
    load("menu");
    EXPECT_EQ(shown("Title"), "ru");
}

TEST_F(LocalizatorTest, PairsAwayDuringASwitchFollowTheirOwnRuleWhenTheyComeBack) {
    test_support::ScopedEnv env{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", nullptr}, {"LC_ALL", nullptr}};
    load("menu");
    for (const char* p : {"Panel/Immediate", "Panel/Once", "Panel/Every"}) EXPECT_EQ(shown(p), "en") << p;
    auto* panel = const_cast<engine::GameObject*>(byPath(world, "Panel"));
    panel->setActive(false);
    holder().ChangeLang();
    panel->setActive(true);
    // An every-time pair hides both members for one frame, then shows the new language.
    EXPECT_EQ(shown("Panel/Every"), "none");
    world.frame(1.0f / 60);
    world.frame(1.0f / 60);
    EXPECT_EQ(shown("Panel/Every"), "ru");
    EXPECT_EQ(shown("Panel/Immediate"), "en");   // applied once, before its first frame
    EXPECT_EQ(shown("Panel/Once"), "en");        // applied on its first activation only
    // A switch while they are active reaches all three.
    holder().ChangeLang();
    holder().ChangeLang();
    for (const char* p : {"Panel/Immediate", "Panel/Once", "Panel/Every"}) EXPECT_EQ(shown(p), "ru") << p;
}

TEST_F(LocalizatorTest, ALaterSceneKeepsTheFirstHolderAndItsLanguage) {
    test_support::ScopedEnv env{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", nullptr}, {"LC_ALL", nullptr}};
    load("menu");
    Localizator* first = Localizator::Instance.get();
    holder().ChangeLang();
    holder().ChangeLang();   // back to English; the race scene's copy would say Russian
    load("race");
    EXPECT_EQ(Localizator::Instance.get(), first);
    EXPECT_EQ(holder().GetLang(), Lang::En);
    EXPECT_EQ(shown("Hud"), "en");
    int holders = 0;
    for (auto& o : world.objects()) holders += o->getComponent<Localizator>() != nullptr;
    EXPECT_EQ(holders, 1);
}

TEST_F(LocalizatorTest, APairWithOneMemberShowsItAndNamesItsPath) {
    test_support::ScopedEnv env{{"LANG", "ru_RU.UTF-8"}, {"LANGUAGE", nullptr}, {"LC_ALL", nullptr}};
    engine::log::Capture log;
    load("menu");
    EXPECT_EQ(shown("Half"), "en");
    EXPECT_TRUE(log.contains("Half: the pair has no ru member"));
}

} // namespace
} // namespace game
