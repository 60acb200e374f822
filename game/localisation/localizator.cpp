/*
 * Holds the current language as an enum for the pairs and as text for the preferences, and keeps
 * the two in step. awake claims the single instance and loads the language; ChangeLang switches it
 * in memory and refreshes the pairs on show, and only SaveLang writes it to the preferences.
 */
#include "game/localisation/localizator.h"

#include "engine/core/log.h"
#include "engine/platform/locale.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/storage/prefs.h"
#include "game/core/single_instance.h"
#include "game/localisation/localization.h"
#include "game/progress/pref_keys.h"

namespace game {

namespace {
constexpr const char* kTag = "LANG";

// The first of the system's languages that the game speaks; English when it speaks none.
std::string systemLangStr() {
    // The list's order decides: "de", "ru", "en" gives "Ru", because "de" matches nothing and "ru"
    // comes before "en".
    for (const std::string& code : engine::locale::preferredLanguages()) {
        if (code == "ru") return "Ru";
        if (code == "en") return "En";
    }
    return "En";
}
} // namespace

engine::Ref<Localizator> Localizator::Instance;

const char* LangName(Lang lang) { return lang == Lang::Ru ? "Ru" : "En"; }

void Localizator::awake() {
    ClaimInstance(Instance, *this);
    // A copy that did not get the instance stops here and reads no language.
    if (Instance.get() != this) return;
    LoadLang();
}

void Localizator::onDestroy() { ReleaseInstance(Instance, *this); }

void Localizator::LoadLang() {
    // A stored choice replaces whatever curLangStr holds; the system is asked only when there is
    // neither a stored choice nor a text already set.
    if (engine::Prefs::hasKey(prefkeys::Localization)) {
        curLangStr = engine::Prefs::getString(prefkeys::Localization);
    } else if (curLangStr.empty()) {
        // A first start: nothing is stored until the player leaves the options.
        curLangStr = systemLangStr();
        engine::log::info(kTag, "no language stored; the system's gives " + curLangStr);
    }
    if (curLangStr.empty() || curLangStr == "En") curLang = Lang::En;
    else if (curLangStr == "Ru") curLang = Lang::Ru;
    else if (!badTextLogged_) {
        // curLang keeps its earlier value here, and the flag, shared with ChangeLang, limits the
        // warning to one per instance.
        badTextLogged_ = true;
        engine::log::warning(kTag, "stored \"Localization\" is \"" + curLangStr + "\", neither \"En\" nor \"Ru\"; keeping " +
                                       LangName(curLang));
    }
}

void Localizator::ChangeLang() {
    if (curLangStr.empty() && engine::Prefs::hasKey(prefkeys::Localization))
        curLangStr = engine::Prefs::getString(prefkeys::Localization);
    // An empty text counts as English, so the first switch from it goes to Russian.
    if (curLangStr.empty() || curLangStr == "En") {
        curLang = Lang::Ru;
        curLangStr = "Ru";
    } else if (curLangStr == "Ru") {
        curLang = Lang::En;
        curLangStr = "En";
    } else {
        if (!badTextLogged_) {
            badTextLogged_ = true;
            engine::log::warning(kTag, "language \"" + curLangStr + "\" is neither \"En\" nor \"Ru\"; no change");
        }
        // Leaves before the refresh, since the language has not changed.
        return;
    }
    // Runs after curLang is set, because each pair's LoadLang reads it back through Current().
    for (auto& object : world().objects()) {
        if (!object->activeInHierarchy()) continue;
        for (Localization* pair : object->getComponents<Localization>())
            if (pair->isActiveAndEnabled()) pair->LoadLang();
    }
}

// An empty text is not written, so no key is created and a later start can still follow the
// system's language.
void Localizator::SaveLang() {
    if (!curLangStr.empty()) engine::Prefs::setString(prefkeys::Localization, curLangStr);
}

Lang Localizator::Current() {
    const Localizator* l = Instance.get();
    return l ? l->curLang : Lang::En;
}

void Localizator::describe(engine::TypeBuilder<Localizator>& t) {
    t.field("curLangStr", &Localizator::curLangStr)
     .method("LoadLang", &Localizator::LoadLang)
     .method("ChangeLang", &Localizator::ChangeLang)
     .method("SaveLang", &Localizator::SaveLang);
}

ENGINE_COMPONENT(Localizator)

} // namespace game
