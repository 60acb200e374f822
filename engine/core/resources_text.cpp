/*
 * Builds resource paths under one process-wide root and reads whole text files from its Text
 * folder. The root starts at a compile-time folder; setRoot affects only paths built afterwards.
 */
#include "engine/core/resources_text.h"

#include "engine/core/log.h"

#include <fstream>
#include <sstream>

namespace engine::resources {
namespace {
std::string& rootDir() { static std::string r = ONCOMING_ASSETS_DIR; return r; }
} // namespace

void setRoot(const std::string& dir) { rootDir() = dir; }
const std::string& root() { return rootDir(); }

std::string path(const std::string& resourcePath, const char* extension) {
    return rootDir() + "/" + resourcePath + extension;
}

std::optional<std::string> text(const std::string& resourcePath) {
    // Text resources live in their own folder, as the header says.
    std::ifstream in(path("Text/" + resourcePath, ".txt"), std::ios::binary);
    if (!in) {
        log::warning("RESOURCES", "text resource not found: " + resourcePath);
        return std::nullopt;
    }
    std::ostringstream s;
    // An empty file sets the fail bit on s, yet str() still returns an empty string rather than
    // nullopt.
    s << in.rdbuf();
    return s.str();
}

} // namespace engine::resources
