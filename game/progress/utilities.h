#pragma once
// Check values of stored numbers: the wallet and every best score carry the MD5 of their text
// followed by a fixed salt, so a value edited by hand no longer matches and is reset.
#include "game/progress/build_settings.h"

#include <string>
#include <string_view>

namespace game {

class Utilities {
public:
    Utilities() = delete;

    // Preference key of the wallet's check value, and the salt.
    static constexpr const char* moneyVerifyField = build_settings::moneyVerifyField;
    static constexpr const char* randomString = build_settings::randomString;

    // 32 lowercase hexadecimal digits of MD5(strToEncrypt + salt). The text is taken as UTF-8
    // bytes as they are (std::string holds UTF-8 throughout the game; no byte-order mark).
    static std::string Md5Sum(std::string_view strToEncrypt);

    // 32 lowercase hexadecimal digits of MD5(bytes), unsalted.
    static std::string Md5Hex(std::string_view bytes);
};

} // namespace game
