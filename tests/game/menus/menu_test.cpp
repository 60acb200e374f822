// The main menu's components in a small scene of their own: entry, volumes, options, control
// type, links, the bonus's take button, the back key, play; the logo screen, tips and the
// more-games strip.
#include "engine/core/log.h"
#include "engine/scene/registry.h"
#include "engine/storage/prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/menus/control_panel.h"
#include "game/menus/gui_menu_controller.h"
#include "game/menus/links.h"
#include "game/menus/menu_controller.h"
#include "game/menus/more_games_gui.h"
#include "game/garage/garage_controller2.h"
#include "game/progress/patches_component.h"
#include "game/progress/player_money.h"
#include "engine/core/local_time.h"
#include "game/progress/pref_keys.h"
#include "tests/game/menus/menu_fixture.h"

#include <vector>

namespace game {

namespace {

using testing::MenuSceneTest;

// The menu as committed, on the real "garage2" with its garage beside it.
class MenuTest : public MenuSceneTest {
protected:
    // The base fixture points resources at its temporary folder; this points them back at the
    // committed assets so that the real scene loads. Preferences stay in the sandbox. Files
    // written with put() would not be found under this root.
    void SetUp() override {
        MenuSceneTest::SetUp();
        if (HasFatalFailure()) return;
        engine::resources::setRoot(savedRoot_);
    }
    // Looked up again on each call, because load() replaces the world and a reference kept across
    // it would dangle.
    MenuController& menu() { return component<MenuController>("MAIN1"); }
    GUIMenuController& panels() { return component<GUIMenuController>("MAIN1"); }
    float volume(const char* source) { return component<engine::AudioSource>(source).volume; }
    int wallet() { return engine::Prefs::getInt(prefkeys::PlayerMoney); }
    const std::vector<std::string>& opened() { return platform_->openedUrls(); }
    // Enters with money in the wallet, so the first launch offers no bonus.
    engine::World& enterWithMoney(int money = 100) {
        // The wallet is filled through the preferences before the scene loads, since the bonus is
        // decided on entry. LoadMoney comes first so that the sum is added to what is already
        // stored.
        PlayerMoney w;
        w.LoadMoney();
        w.AddPlayerMoney(money);
        return load("garage2");
    }
};

// Looks at the object's own flag, not its parents'. An unset reference counts as not shown.
bool isShown(const engine::Ref<engine::GameObject>& p) { return p.get() && p.get()->activeSelf(); }

TEST_F(MenuTest, EnteringAfterAPausedRaceResumesTimeAndAudioAndShowsTheMenu) {
    engine::World& w = enterWithMoney();
    menu().OnBtnOptions();
    w.setTimeScale(0);
    w.audio().setPaused(true);
    // Requested on the same world, not through load(), which would build a new world and lose the
    // stopped time and paused audio this test is about. The frames that follow let the request
    // take effect.
    w.loadScene("garage2");
    frames(2);
    EXPECT_EQ(w.timeScale(), 1.0f);
    EXPECT_FALSE(w.audio().paused());
    EXPECT_TRUE(isShown(panels().mainMenuGui));
    EXPECT_FALSE(isShown(panels().optionsGui));
    EXPECT_FALSE(isShown(panels().garageGui));
}

TEST_F(MenuTest, StoredVolumesReachEverySourceAndTheSliders) {
    struct Case { const char* name; bool store; float sound, music, wantSound, wantMusic; };
    // With nothing stored the defaults are 0.8 and 0.9; stored values are clamped to 0..1, so 3.0
    // becomes 1.0 and -1.0 becomes 0.0.
    for (const Case& c : {Case{"nothing stored", false, 0, 0, 0.8f, 0.9f},
                          Case{"stored", true, 0.25f, 0.5f, 0.25f, 0.5f},
                          Case{"out of range", true, 3.0f, -1.0f, 1.0f, 0.0f}}) {
        SCOPED_TRACE(c.name);
        // Also clears the wallet and the last offer's time, so each case enters in the same state
        // whatever the one before it left.
        engine::Prefs::deleteAll();
        if (c.store) {
            engine::Prefs::setFloat(prefkeys::SoundVolume, c.sound);
            engine::Prefs::setFloat(prefkeys::MusicVolume, c.music);
        }
        enterWithMoney();
        EXPECT_FLOAT_EQ(volume("SoundPlayer"), c.wantSound);
        EXPECT_FLOAT_EQ(volume("MusicPlayer"), c.wantMusic);
        EXPECT_FLOAT_EQ(menu().soundSlider.get()->value, c.wantSound);
        EXPECT_FLOAT_EQ(menu().musicSlider.get()->value, c.wantMusic);
    }
}

TEST_F(MenuTest, SlidersActAtOnceButOnlyBackStoresThem) {
    engine::Prefs::setFloat(prefkeys::SoundVolume, 0.5f);
    engine::Prefs::setFloat(prefkeys::MusicVolume, 0.5f);
    enterWithMoney();
    menu().OnBtnOptions();
    menu().soundSlider.get()->setValue(0.1f);
    menu().musicSlider.get()->setValue(0.2f);
    // The sources follow the sliders before anything is stored, which is why the stored value has
    // to be checked separately.
    EXPECT_FLOAT_EQ(volume("SoundPlayer"), 0.1f);
    EXPECT_FLOAT_EQ(volume("MusicPlayer"), 0.2f);

    menu().OnBtnOptions();   // left with the options button, not back
    EXPECT_TRUE(isShown(panels().mainMenuGui));
    EXPECT_FLOAT_EQ(engine::Prefs::getFloat(prefkeys::SoundVolume), 0.5f);
    // A fresh entry reads the preferences again, so the abandoned 0.1 gives way to the stored 0.5.
    load("garage2");
    EXPECT_FLOAT_EQ(volume("SoundPlayer"), 0.5f);

    // The same changes once more, this time left through back, so the way out is the only
    // difference between the two halves.
    menu().OnBtnOptions();
    menu().soundSlider.get()->setValue(0.1f);
    menu().musicSlider.get()->setValue(0.2f);
    menu().OnBtnBack();
    EXPECT_TRUE(isShown(panels().mainMenuGui));
    EXPECT_FALSE(isShown(panels().optionsGui));
    EXPECT_FLOAT_EQ(engine::Prefs::getFloat(prefkeys::SoundVolume), 0.1f);
    EXPECT_FLOAT_EQ(engine::Prefs::getFloat(prefkeys::MusicVolume), 0.2f);
}

TEST_F(MenuTest, TheControlChooserStoresTiltOrButtonsAndHighlightsIt) {
    engine::Prefs::setInt(prefkeys::ControlType, 7);   // no such type: reads as tilt
    enterWithMoney();
    // The chooser sits inside the options panel, so the panel is opened and given a frame before
    // its state is read.
    menu().OnBtnOptions();
    frames(1);
    auto& chooser = component<ControlPanel>("MenuCanvas/Options/Box");
    const engine::Color green{0.247f, 0.749f, 0.353f, 1}, white{1, 1, 1, 1};
    EXPECT_EQ(chooser.controlType, 0);
    struct Case { int press, want; };
    // Only 1 selects the second type; any other number here falls back to 0. The 1 before 5 and
    // before 0 makes each fallback a visible change: the type runs 1, 0, 1, 0, 0.
    for (const Case& c : {Case{1, 1}, Case{5, 0}, Case{1, 1}, Case{0, 0}, Case{-1, 0}}) {
        chooser.OnBtnControl(c.press);
        EXPECT_EQ(chooser.controlType, c.want) << c.press;
        EXPECT_EQ(engine::Prefs::getInt(prefkeys::ControlType), c.want) << c.press;
        EXPECT_EQ(chooser.frames[size_t(c.want)].get()->color, green) << c.press;
        // With two types, 1 - want is the other one, so this checks that the old highlight is
        // taken away.
        EXPECT_EQ(chooser.frames[size_t(1 - c.want)].get()->color, white) << c.press;
    }
}

TEST_F(MenuTest, LinksOpenTheGamesOwnHttpsAddressesOnly) {
    enterWithMoney();
    menu().SocialLinkB = "";   // a link the scene leaves empty
    engine::log::Capture log;
    menu().OnBtnRate();
    menu().OnBtnMoreGames();
    menu().OnBtnSocialA();
    menu().OnBtnSocialB();
    EXPECT_TRUE(log.contains("Social link B not defined"));
    // Four buttons but three addresses, because the empty link only logs. Fatal, since the entries
    // are indexed next.
    ASSERT_EQ(opened().size(), 3u);
    EXPECT_EQ(opened()[0], menu().storeAppPage + links::appIdentifier());
    EXPECT_EQ(opened()[1], menu().googlePubAcc);
    EXPECT_EQ(opened()[2], menu().SocialLinkA);
    for (const std::string& url : opened()) EXPECT_TRUE(links::isSafe(url)) << url;

    // A damaged or edited scene file cannot make the game open anything else.
    for (const char* bad : {"http://social.example.com/x", "file:///etc/passwd", "javascript:alert(1)",
                            "https://", "https:///etc/passwd", "https://user@host.example.com/",
                            "https://host.example.com/a b", "steam://run/1", "HTTPS://SHOUT.EXAMPLE.COM"}) {
        // Refused presses are not checked one by one: the count of three after the loop would show
        // a single address that got through.
        menu().SocialLinkA = bad;
        menu().OnBtnSocialA();
    }
    menu().storeAppPage = "https://store.example.com/app?id=";
    // The page itself is acceptable here; it is the identifier that is refused, because its "&"
    // would add a second parameter to the address.
    EXPECT_FALSE(links::openStorePage(menu().storeAppPage, "x&redirect=https://elsewhere", "TEST"));
    EXPECT_EQ(opened().size(), 3u);
}

TEST_F(MenuTest, TheTakeButtonPaysOnceAndClosesThePanel) {
    enterWithMoney(100);
    // The panel being open is what entitles the player to the money, so a call while it is closed
    // pays nothing.
    menu().TakeDailyBonus();   // nothing on offer
    EXPECT_EQ(wallet(), 100);

    engine::GameObject* bonus = panels().dailyBonus.get();
    // Opened by hand, bypassing the daily rule, so that only the button's own behaviour is tested.
    bonus->setActive(true);
    menu().TakeDailyBonus();
    // The first call has already closed the panel, so this one finds nothing on offer and the
    // bonus is added once.
    menu().TakeDailyBonus();   // a second tap in the same frame
    EXPECT_FALSE(bonus->activeSelf());
    EXPECT_EQ(wallet(), 100 + menu().dailyBonus);
}

TEST_F(MenuTest, TheBackKeyStepsBackLikeEachScreensBackButton) {
    enterWithMoney(100);
    engine::GameObject* bonus = panels().dailyBonus.get();
    bonus->setActive(true);
    press(engine::Key::Back);   // the bonus panel: take
    EXPECT_FALSE(bonus->activeSelf());
    EXPECT_EQ(wallet(), 100 + menu().dailyBonus);

    menu().OnBtnOptions();
    menu().soundSlider.get()->setValue(0.3f);
    // The 0.3 reaches the preferences only if the key follows the back button's path; closing with
    // the options button would leave it unstored.
    press(engine::Key::Back);   // options: back, which stores
    EXPECT_TRUE(isShown(panels().mainMenuGui));
    EXPECT_FLOAT_EQ(engine::Prefs::getFloat(prefkeys::SoundVolume), 0.3f);

    engine::InputState in;
    // Shows that the platform is still running before the key is pressed, so the false result
    // afterwards comes from the exit and not from an earlier step.
    EXPECT_TRUE(platform_->pumpEvents(in));
    press(engine::Key::Back);   // the menu: exit
    EXPECT_FALSE(platform_->pumpEvents(in));
}

TEST_F(MenuTest, PlayTurnsTheSceneIntoTheGarageView) {
    enterWithMoney();
    EXPECT_FALSE(isShown(panels().garageGui));
    auto* garage = menu().garageController.get();
    ASSERT_TRUE(garage);
    menu().OnBtnPlay();
    EXPECT_FALSE(isShown(panels().mainMenuGui));
    EXPECT_TRUE(isShown(panels().garageGui));
    // Checked fatally because the first camera point is indexed next.
    ASSERT_FALSE(garage->camPoint.empty());
    EXPECT_EQ(garage->tuneCam.get(), garage->camPoint[0].get());   // camera view 1
    // The car is not expected straight after the button; the garage gets two frames to bring it
    // in.
    frames(2);
    EXPECT_TRUE(garage->curCar);
}

// --- the daily bonus on entry ---------------------------------------------------------------------

TEST_F(MenuTest, FirstLaunchWithAnEmptyWalletOffersTheBonusWithAGiftCar) {
    // A fixed clock makes the stored time below comparable as exact text, which the real clock
    // would not allow.
    engine::local_time::setClock([] { return engine::LocalDateTime{2026, 12, 24, 9, 0, 0}; });
    load("garage2");
    engine::local_time::setClock(nullptr);
    EXPECT_TRUE(isShown(panels().dailyBonus));
    EXPECT_TRUE(isShown(panels().dailyBonusPanelMoneyCar));
    EXPECT_FALSE(isShown(panels().dailyBonusPanelOnlyMoney));
    EXPECT_EQ(engine::Prefs::getString(prefkeys::LastPlayTime), "2026-12-24 09:00:00");
    // The gift car is open as soon as the panel shows; the money waits for the button.
    const std::vector<int>& gifts = menu().garageController.get()->realCarIndexesForGift;
    ASSERT_FALSE(gifts.empty());
    // No gift car is open yet, so the first in the list is the one given.
    EXPECT_EQ(engine::Prefs::getInt(prefkeys::CarOpen(gifts[0])), 1);
    EXPECT_EQ(wallet(), 0);
    menu().TakeDailyBonus();
    EXPECT_EQ(wallet(), menu().dailyBonus);
    EXPECT_FALSE(isShown(panels().dailyBonus));

    load("garage2");   // back from a race minutes later: nothing more
    EXPECT_FALSE(isShown(panels().dailyBonus));
}

TEST_F(MenuTest, FirstLaunchWithMoneyShowsNoPanelAndEveryGiftGivenLeavesMoneyOnly) {
    enterWithMoney(50);
    EXPECT_FALSE(isShown(panels().dailyBonus));
    // No bonus was offered, but the entry is still recorded, so the day is counted from this
    // launch.
    EXPECT_TRUE(engine::Prefs::hasKey(prefkeys::LastPlayTime));

    // With each gift car already open there is none left to give. The time thirty hours back then
    // makes an offer due, and the 50 in the wallet does not prevent it, because that matters only
    // on a first launch.
    for (int real : menu().garageController.get()->realCarIndexesForGift) engine::Prefs::setInt(prefkeys::CarOpen(real), 1);
    engine::Prefs::setString(prefkeys::LastPlayTime,
                             engine::local_time::format(engine::local_time::addSeconds(engine::local_time::now(), -30 * 3600)));
    load("garage2");
    EXPECT_TRUE(isShown(panels().dailyBonus));
    EXPECT_TRUE(isShown(panels().dailyBonusPanelOnlyMoney));
    EXPECT_FALSE(isShown(panels().dailyBonusPanelMoneyCar));
}

TEST(Links, OnlyHttpsAddressesWithAHostAreSafe) {
    for (const char* good : {"https://store.example.com/app?id=com.oncoming.traffic", "https://a.example"})
        EXPECT_TRUE(links::isSafe(good)) << good;
    // Covers a missing or plain scheme, an empty host, a bare "@" before the host, and a space or
    // line break anywhere in the address.
    for (const char* bad : {"", "https://", "http://a.example", "ftp://a.example", "https://a.example/\n",
                            "https://a .example", "https:///path", "https://@a.example", "//a.example"})
        EXPECT_FALSE(links::isSafe(bad)) << bad;
    EXPECT_TRUE(links::isIdentifier(links::appIdentifier()));
    // An identifier is appended to the store page, so characters that would change the address's
    // structure are refused, as is an empty one.
    for (const char* bad : {"", "a/b", "a?b", "a b", "a#b"}) EXPECT_FALSE(links::isIdentifier(bad)) << bad;
}

// --- logo, tips, more games ----------------------------------------------------------------------

class LogoTest : public MenuSceneTest {
protected:
    // Writes three scenes: the logo, the "next" target, and a bare "garage2" to fall back on. Both
    // arguments are pasted into the JSON unescaped, so they must not contain quotes or
    // backslashes.
    void putLogo(const std::string& next, const std::string& sprite) {
        put("scenes/logo.json", R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
            { "name": "Logo", "components": [ { "type": "Image", "sprite": ")" + sprite + R"(" },
              { "type": "ScreenFader", "nextLevelName": ")" + next + R"(", "showLogoDelay": 1.0, "fadeSpeed": 2 } ],
              "children": [ { "name": "Title", "components": [ { "type": "Text", "text": "LOGO" } ] } ] } ] } ] })");
        put("scenes/garage2.json", R"({ "objects": [ { "name": "Menu" } ] })");
        put("scenes/next.json", R"({ "objects": [ { "name": "Next" } ] })");
    }
    // Runs until the scene changes; the game time then.
    double runUntilLeft() {
        // Capped at 600 frames, ten seconds of game time, so a logo that never leaves fails the
        // caller's checks instead of hanging the run.
        for (int i = 0; i < 600 && world_->activeSceneName() == "logo"; ++i) world_->frame(kFrame);
        return world_->time().time;
    }
};

TEST_F(LogoTest, TheLogoFadesInStaysAndOnlyThenLoadsTheNextScene) {
    putLogo("next", "Sprites/Logo");
    load("logo");
    auto& image = component<engine::Image>("Canvas/Logo");
    auto& title = component<engine::Text>("Canvas/Logo/Title");
    // With the frame run by load() this makes 41, about 0.68 seconds: past the fade of 1 / 2 = 0.5
    // seconds and short of the 1.0 second delay.
    frames(40);   // past the fade-in (half a second), before the delay ends
    // The picture stops at 240 of 255, about 0.941, while the title below it goes to full opacity.
    EXPECT_NEAR(image.color.a, 240.0f / 255.0f, 1e-3);   // shown
    EXPECT_NEAR(title.color.a, 1.0f, 1e-3);
    EXPECT_EQ(world_->activeSceneName(), "logo");
    const double left = runUntilLeft();
    EXPECT_EQ(world_->activeSceneName(), "next");
    EXPECT_GE(left, 1.0);   // never before the delay
}

TEST_F(LogoTest, ABrokenImageOrAMissingNextSceneStillReachesTheMenu) {
    // Both faults at once: neither the missing sprite nor the unknown scene may keep the player on
    // the logo.
    putLogo("no_such_scene", "Sprites/NoSuchPicture");
    engine::log::Capture log;
    load("logo");
    runUntilLeft();
    EXPECT_EQ(world_->activeSceneName(), "garage2");
    EXPECT_TRUE(log.contains("no_such_scene"));
}

TEST_F(MenuSceneTest, EveryStartThroughTheLogoRecordsThisBuildsVersionCode) {
    // Uses the committed logo scene, because its Patches object is what is under test.
    engine::resources::setRoot(savedRoot_);
    engine::Prefs::setInt(prefkeys::VersionCode, 0);
    // Both runs share one preference store. The first sees the 0 set above and records the current
    // code; the second must find that code as its old version.
    for (int run = 0; run < 2; ++run) {
        load("logo");
        auto* patches = world_->find("Patches")->getComponent<PatchesComponent>();
        ASSERT_TRUE(patches);
        EXPECT_GT(patches->newVersionCode, 0);
        EXPECT_EQ(patches->oldVersionCode, run == 0 ? 0 : patches->newVersionCode);
        EXPECT_EQ(engine::Prefs::getInt(prefkeys::VersionCode), patches->newVersionCode);
    }
}

TEST_F(MenuSceneTest, TipsShowOneChildAtRandomAndNothingWithoutChildren) {
    put("scenes/tips.json", R"({ "objects": [
        { "name": "Tips", "components": [ { "type": "Hints" } ], "children": [ { "name": "A" }, { "name": "B" }, { "name": "C" } ] },
        { "name": "NoTips", "components": [ { "type": "Hints" } ] } ] })");
    // The choice is random, so it is repeated; which tip appears is left open, only that there is
    // exactly one.
    for (int run = 0; run < 5; ++run) {
        engine::log::Capture log;
        load("tips");
        int shown = 0;
        // active() finds active objects only, so the sum is the number of visible tips.
        for (const char* tip : {"Tips/A", "Tips/B", "Tips/C"}) shown += active(tip) ? 1 : 0;
        EXPECT_EQ(shown, 1);
        EXPECT_TRUE(log.contains("no tips under NoTips"));
    }
}

TEST_F(MenuSceneTest, TheMoreGamesStripDriftsBetweenItsLimitsAndItsButtonsOpenStorePages) {
    put("scenes/more.json", R"({ "objects": [
        { "name": "More", "components": [ { "type": "MoreGamesGui", "slider": "/More/Strip", "sliderSpeed": 60,
            "leftSliderLimit": 10, "rightSliderLimit": -10, "storeAppPage": "https://store.example.com/app?id=",
            "appBundleIdentifier": ["com.example.one", ""] } ], "children": [ { "name": "Strip" } ] } ] })");
    load("more");
    auto& more = component<MoreGamesGui>("More");
    engine::Transform& strip = object("More/Strip").transform();
    float lo = 0, hi = 0;
    bool turnedRight = false;
    // At speed 60 and 60 frames a second the strip moves one unit a frame. It turns only after
    // passing a limit of 10, hence the 11 below. A full round is about 44 frames, so 240 frames
    // reach both ends several times.
    for (int i = 0; i < 240; ++i) {
        world_->frame(kFrame);
        lo = std::min(lo, strip.localPosition().x);
        hi = std::max(hi, strip.localPosition().x);
        turnedRight |= more.moveToRight;
    }
    EXPECT_TRUE(turnedRight);
    EXPECT_NEAR(lo, -11, 0.5);   // one frame's step past the limit, then back
    EXPECT_NEAR(hi, 11, 0.5);

    engine::log::Capture log;
    // The scene lists two identifiers: index 2 lies outside the list, index 1 is empty, and each
    // logs its own message. Only index 0 opens a page, so exactly one address is expected.
    more.OnBtnApp(2);
    EXPECT_TRUE(log.contains("Something Wrong"));
    more.OnBtnApp(1);
    EXPECT_TRUE(log.contains("Google Play Game Link not defined"));
    more.OnBtnApp(0);
    EXPECT_EQ(platform_->openedUrls(), (std::vector<std::string>{"https://store.example.com/app?id=com.example.one"}));
}

} // namespace
} // namespace game
