#pragma once
// Every key the game keeps in the preference store. Code uses these names, never a literal, so a
// typo is a compile error instead of a setting that silently never loads.
#include "game/progress/build_settings.h"

#include <array>
#include <string>
#include <string_view>

namespace game::prefkeys {

inline constexpr const char* GameMode = "GameMode";                         // int, mode 0-6
inline constexpr const char* GameLevel = "GameLevel";                       // int, road 0-1
inline constexpr const char* GameDirection = "GameDirection";               // int, 0-3
inline constexpr const char* SelectedCarIndex = "SelectedCarIndex";         // int, list position
inline constexpr const char* SelectedRealCarIndex = "SelectedRealCarIndex"; // int, car identity
inline constexpr const char* CamIndex = "CamIndex";                         // int, 0-2
inline constexpr const char* ControlType = "ControlType";                   // int, 0 tilt, 1 buttons
inline constexpr const char* MusicVolume = "MusicVolume";                   // float, 0-1
inline constexpr const char* SoundVolume = "SoundVolume";                   // float, 0-1
inline constexpr const char* Localization = "Localization";                 // string, "En"/"Ru"
inline constexpr const char* LastPlayTime = "LastPlayTime";                 // string, date and time
inline constexpr const char* Learned = "Learned";                           // int, presence only
inline constexpr const char* PlayerMoney = "PlayerMoney";                   // int, signed amount
inline constexpr const char* MoneyVerify = build_settings::moneyVerifyField; // string, its hash
inline constexpr const char* VersionCode = "VersionCode";                   // int

// "Car" + N + "Open" (int, 1 = open) for real car index N, e.g. Car5Open.
inline constexpr std::string_view CarOpenPrefix = "Car";
inline constexpr std::string_view CarOpenSuffix = "Open";
inline std::string CarOpen(int realCarIndex) {
    return std::string(CarOpenPrefix) + std::to_string(realCarIndex) + std::string(CarOpenSuffix);
}

// The fixed keys, for the distinctness checks below and in the tests.
inline constexpr std::array<std::string_view, 15> kFixedKeys = {
    GameMode, GameLevel, GameDirection, SelectedCarIndex, SelectedRealCarIndex, CamIndex,
    ControlType, MusicVolume, SoundVolume, Localization, LastPlayTime, Learned, PlayerMoney,
    MoneyVerify, VersionCode,
};

namespace detail {
constexpr bool allDistinct() {
    for (size_t i = 0; i < kFixedKeys.size(); ++i)
        for (size_t j = i + 1; j < kFixedKeys.size(); ++j)
            if (kFixedKeys[i] == kFixedKeys[j]) return false;
    return true;
}
// A key of the form Car<digits>Open would alias a car's unlock flag.
constexpr bool looksLikeCarOpen(std::string_view key) {
    if (key.size() <= CarOpenPrefix.size() + CarOpenSuffix.size()) return false;
    if (!key.starts_with(CarOpenPrefix) || !key.ends_with(CarOpenSuffix)) return false;
    std::string_view middle = key.substr(CarOpenPrefix.size(),
                                         key.size() - CarOpenPrefix.size() - CarOpenSuffix.size());
    for (char c : middle)
        if (c != '-' && (c < '0' || c > '9')) return false;
    return true;
}
constexpr bool noneLooksLikeCarOpen() {
    for (std::string_view key : kFixedKeys)
        if (looksLikeCarOpen(key)) return false;
    return true;
}
} // namespace detail

static_assert(detail::allDistinct(), "two preference keys share a name");
static_assert(detail::noneLooksLikeCarOpen(), "a fixed key collides with a car's unlock key");

} // namespace game::prefkeys
