#pragma once
// Opening the game's own web and store addresses. Every address comes from the scene's data
// (the menu's and the more-games strip's settings) or is the store page followed by an app
// identifier; only https addresses are ever handed to the platform, so a damaged or edited
// scene file cannot make the game start a program or open a local file.
#include <string>
#include <string_view>

namespace game::links {

// This build's own identifier in the store (a build setting: ONCOMING_APP_ID).
const char* appIdentifier();

// An address the game may open: "https://" and a host, no spaces or control characters.
bool isSafe(std::string_view url);
// A store identifier that may be appended to an address: letters, digits, '.', '_' and '-'.
bool isIdentifier(std::string_view id);

// Opens `url` through the platform. False, with a log line under `tag`, when the address is
// refused, there is no platform, or the platform could not open it.
bool open(const std::string& url, std::string_view tag);
// Opens the store page `storePage` followed by `id`, when both are sound.
bool openStorePage(const std::string& storePage, const std::string& id, std::string_view tag);

} // namespace game::links
