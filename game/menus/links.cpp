/*
 * Checks an address before the platform gets to see it. The store page route tests the identifier,
 * joins it to the page address and goes through open, so the joined text is checked as a whole
 * too. Refusals are logged and come back as false.
 */
#include "game/menus/links.h"

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/scene/world.h"

#ifndef ONCOMING_APP_ID
#error "ONCOMING_APP_ID is a build setting (CMakeLists.txt)"
#endif

namespace game::links {

const char* appIdentifier() { return ONCOMING_APP_ID; }

bool isSafe(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size() || url.size() > 2048 || url.substr(0, scheme.size()) != scheme) return false;
    // Unsigned, because bytes above 0x7f would be negative in a signed char and fall under the
    // 0x20 test.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f || c == '\\' || c == '"' || c == '<' || c == '>') return false;
    // A host right after the scheme: not empty, no user part, not another scheme.
    const std::string_view rest = url.substr(scheme.size());
    const size_t end = rest.find_first_of("/?#");
    const std::string_view host = rest.substr(0, end);
    return !host.empty() && host.find('@') == std::string_view::npos && host[0] != '.' && host[0] != ':';
}

bool isIdentifier(std::string_view id) {
    if (id.empty() || id.size() > 200) return false;
    for (char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

bool open(const std::string& url, std::string_view tag) {
    if (!isSafe(url)) {
        engine::log::warning(tag, "not opening \"" + url + "\": only https addresses are opened");
        return false;
    }
    engine::World* w = engine::World::current();
    engine::Platform* platform = w ? w->platform() : nullptr;
    if (!platform) {
        engine::log::warning(tag, "no platform to open " + url);
        return false;
    }
    return platform->openUrl(url);
}

bool openStorePage(const std::string& storePage, const std::string& id, std::string_view tag) {
    if (!isIdentifier(id)) {
        engine::log::warning(tag, "not opening the store page of \"" + id + "\": not an app identifier");
        return false;
    }
    return open(storePage + id, tag);
}

} // namespace game::links
