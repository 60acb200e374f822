/*
 * Copies SDL's preferred locales into a list of lowercase language codes, keeping SDL's order and
 * leaving out the country.
 */
#include "engine/platform/locale.h"

#include <SDL2/SDL.h>

#include <cctype>

namespace engine::locale {

std::vector<std::string> preferredLanguages() {
    std::vector<std::string> out;
    SDL_Locale* list = SDL_GetPreferredLocales();
    if (!list) return out;
    // The array ends with an entry whose language is null.
    for (const SDL_Locale* l = list; l->language; ++l) {
        std::string code;
        for (const char* c = l->language; *c; ++c) code += char(std::tolower(static_cast<unsigned char>(*c)));
        if (!code.empty()) out.push_back(code);
    }
    SDL_free(list);
    return out;
}

} // namespace engine::locale
