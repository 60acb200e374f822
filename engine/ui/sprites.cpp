/*
 * Counts the holds on each sprite path and lists the paths whose last hold is gone. A path moves
 * onto the unloaded list when its count reaches 0 and off it when it is acquired again, so it
 * stands there at most once.
 */
#include "engine/ui/sprites.h"

#include "engine/core/log.h"
#include "engine/core/resources_text.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

namespace engine::sprites {

namespace {
struct Book {
    std::unordered_map<std::string, int> holds;
    std::vector<std::string> unloaded;
};
Book& book() {
    static Book b;
    return b;
}
} // namespace

bool acquire(const std::string& path) {
    Book& b = book();
    // A new path starts at 0. The hold is counted even if the file turns out missing, so each
    // acquire is matched by a release.
    int& n = b.holds[path];
    ++n;
    // Held again before the backend freed it: the texture can stay.
    if (n == 1) std::erase(b.unloaded, path);
    // Built-in textures ("builtin:blob") are the renderer's own and always there.
    if (path.rfind("builtin:", 0) == 0) return true;
    // With an error code, a failing file check reads as not found and does not throw.
    std::error_code ec;
    const bool exists = std::filesystem::exists(resources::path(path, ".png"), ec);
    if (n == 1 && !exists) log::warning("SPRITE", "sprite not found: " + path);
    return exists;
}

void release(const std::string& path) {
    Book& b = book();
    auto it = b.holds.find(path);
    if (it == b.holds.end()) return;
    if (--it->second <= 0) {
        b.holds.erase(it);
        b.unloaded.push_back(path);
    }
}

bool isLoaded(const std::string& path) { return book().holds.count(path) != 0; }

int holds(const std::string& path) {
    auto it = book().holds.find(path);
    return it == book().holds.end() ? 0 : it->second;
}

std::vector<std::string> takeUnloaded() {
    std::vector<std::string> out;
    // The swap also empties the list, so each name is handed out once.
    out.swap(book().unloaded);
    return out;
}

} // namespace engine::sprites
