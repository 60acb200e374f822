// The system's preferred languages, as the game's first start reads them.
#include "engine/platform/locale.h"
#include "tests/support/scoped_env.h"

#include <gtest/gtest.h>

namespace {

// Sets the language variables for each case and compares the codes read back: LANG's language
// comes first, then LANGUAGE's entries, without region or encoding.
TEST(Locale, PreferredLanguagesComeFromTheSystemInOrderAsLowercaseCodes) {
    struct Case { const char* lang; const char* language; std::vector<std::string> want; };
    const Case cases[] = {
        {"ru_RU.UTF-8", nullptr, {"ru"}},
        {"en_GB.UTF-8", "de:RU", {"en", "de", "ru"}},
        {nullptr, nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang ? c.lang : "(none)");
        // LC_ALL and LC_MESSAGES are given as null so that the machine's own settings do not
        // decide the result.
        test_support::ScopedEnv env{{"LANG", c.lang}, {"LANGUAGE", c.language}, {"LC_ALL", nullptr},
                                    {"LC_MESSAGES", nullptr}};
        EXPECT_EQ(engine::locale::preferredLanguages(), c.want);
    }
}

} // namespace
