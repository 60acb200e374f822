#pragma once
// The language of the whole application: one Localizator, carried by the first scene and kept
// across scene loads (a later scene's copy removes itself). The choice is stored under
// "Localization" as "En" or "Ru" when the player leaves the options; on a first start, with
// nothing stored, the system's preferred language decides (Russian for Russian, else English).
//
// For screens: ChangeLang() switches at once and re-applies every active pair; SaveLang()
// stores the choice. Both also answer the named messages "ChangeLang" and "SaveLang".
#include "engine/scene/component.h"

#include <string>

namespace game {

enum class Lang { En = 0, Ru = 1 };

// "En" / "Ru", the stored text of a language.
const char* LangName(Lang lang);

class Localizator : public engine::Component {
public:
    static engine::Ref<Localizator> Instance;

    Lang curLang = Lang::En;
    std::string curLangStr;   // "" until a language is chosen or stored

    void awake() override;
    void onDestroy() override;

    // Reads the stored choice; with none stored yet, follows the system's preferred language.
    void LoadLang();
    // The other language, applied at once to every active pair of the loaded scene.
    void ChangeLang();
    // Stores curLangStr (when there is one).
    void SaveLang();
    Lang GetLang() const { return curLang; }

    // The current language of the living instance; English without one.
    static Lang Current();

    static void describe(engine::TypeBuilder<Localizator>& t);

private:
    bool badTextLogged_ = false;
};

} // namespace game
