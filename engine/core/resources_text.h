#pragma once
// Text resources: "Scores" reads assets/Text/Scores.txt (resource paths never carry an extension).
#include <optional>
#include <string>

namespace engine::resources {

// Root folder of the resources (assets/). Defaults to the source tree's assets folder.
void setRoot(const std::string& dir);
const std::string& root();

// Full file path of a resource with the given extension, e.g. path("Cars/Hatch", ".json").
std::string path(const std::string& resourcePath, const char* extension);

// The text resource, or nullopt with a log line naming the path.
std::optional<std::string> text(const std::string& resourcePath);

} // namespace engine::resources
