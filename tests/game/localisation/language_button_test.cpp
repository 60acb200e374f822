// The menu's language button in the shipped menu scene, played through the real input path.
#include "engine/storage/prefs.h"
#include "game/localisation/localizator.h"
#include "tests/support/sandbox_test.h"
#include "tests/support/scoped_env.h"
#include "tests/support/script_world.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// Plays a script of presses and expected texts in the menu scene, then starts the scene a second
// time to see what was kept. The first run switches the language three times, English to Russian
// and back and to Russian again, and the preference must stay absent until Back leaves the
// options. The second run can learn of Russian from that preference alone.
class LanguageButtonTest : public test_support::SandboxTest {
protected:
    LanguageButtonTest() : SandboxTest("lang-button") {}
};

TEST_F(LanguageButtonTest, SwitchesEveryShownTextAtOnceAndStoresWhenTheOptionsAreLeft) {
    // LC_ALL and LANGUAGE can override LANG, so they are cleared to make the start English on any
    // machine. The setting holds for both runs.
    test_support::ScopedEnv env{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", nullptr}, {"LC_ALL", nullptr}};
    {
        test_support::ScriptWorld run;
        ASSERT_TRUE(run.play("garage2", R"(
            wait-scene garage2
            wait 0.1
            # a first start: the day's bonus comes first
            press TakeDailyBonus
            expect-text MenuCanvas/Menu/BtnOptions/Caption OPTIONS
            press OnBtnOptions
            wait 0.1
            expect-text MenuCanvas/Options/Box/BtnLang/Caption ENGLISH
            press OnBtnLang
            expect-text MenuCanvas/Options/Box/BtnLang/Caption РУССКИЙ
            expect-text MenuCanvas/Options/Box/Title НАСТРОЙКИ
            expect-pref Localization absent
            press OnBtnLang
            press OnBtnLang
            expect-pref Localization absent
            press OnBtnBack
            expect-pref Localization Ru
            wait 0.1
            expect-text MenuCanvas/Menu/BtnPlay/Caption ИГРАТЬ
        )")) << run.error();
        // The world goes with its holder: the next launch reads the stored choice.
    }
    // A holder still alive here would carry its language into the second run, which would then
    // pass without reading the preference.
    ASSERT_FALSE(Localizator::Instance);
    test_support::ScriptWorld next;
    ASSERT_TRUE(next.play("garage2", R"(
        wait-scene garage2
        wait 0.1
        expect-text MenuCanvas/Menu/BtnOptions/Caption НАСТРОЙКИ
    )")) << next.error();
}

} // namespace
} // namespace game
