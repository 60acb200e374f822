/*
 * Loads materials from JSON through a table of reflected fields and shares them by resource path.
 * loadSharedMaterial normalises the name, looks in the cache, and otherwise reads and parses the
 * file, storing the result whether or not it succeeded.
 */
#include "engine/render/material.h"

#include "engine/core/log.h"
#include "engine/core/resources_text.h"
#include "engine/scene/reflect.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_map>

namespace engine {

namespace {
const TypeInfo& materialInfo() {
    // Built on first use and then kept, so every parse reads the same field table.
    static const TypeInfo info = [] {
        TypeInfo i;
        i.name = "Material";
        TypeBuilder<MaterialData> b(i);
        b.field("color", &MaterialData::color)
         .field("texture", &MaterialData::texture)
         .field("textureScale", &MaterialData::textureScale)
         .field("unlit", &MaterialData::unlit)
         .field("transparent", &MaterialData::transparent)
         .field("smooth", &MaterialData::smooth)
         .field("emission", &MaterialData::emission);
        return i;
    }();
    return info;
}

std::unordered_map<std::string, std::shared_ptr<MaterialData>>& cache() {
    static std::unordered_map<std::string, std::shared_ptr<MaterialData>> c;
    return c;
}
} // namespace

bool parseMaterial(const nlohmann::json& j, MaterialData& out, LoadContext& ctx, std::string& error) {
    return detail::loadStruct(&out, materialInfo(), j, ctx, error);
}

std::shared_ptr<MaterialData> loadSharedMaterial(const std::string& resourcePath) {
    // Data may name "Materials/Chrome" or just "Chrome"; both are the same resource.
    std::string key = resourcePath.rfind("Materials/", 0) == 0 ? resourcePath : "Materials/" + resourcePath;
    // A hit may be a null pointer, remembered from an earlier failure, so callers must handle
    // null.
    auto& c = cache();
    if (auto it = c.find(key); it != c.end()) return it->second;
    std::shared_ptr<MaterialData> result;
    const std::string file = resources::path(key, ".json");
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log::error("MATERIAL", "material not found: " + key + " (" + file + ")");
    } else {
        std::stringstream ss;
        ss << in.rdbuf();
        // With exceptions turned off, bad JSON comes back as a discarded value, which is tested
        // below before parsing. result is set only after parseMaterial succeeds, so a half-filled
        // material never reaches the cache.
        nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
        LoadContext ctx;
        ctx.file = file;
        std::string error;
        auto m = std::make_shared<MaterialData>();
        if (j.is_discarded()) log::error("MATERIAL", file + ": not valid JSON");
        else if (!parseMaterial(j, *m, ctx, error)) log::error("MATERIAL", file + ": " + error);
        else result = std::move(m);
    }
    c[key] = result;   // a bad file is reported once, not every time a renderer names it
    return result;
}

// Materials still held elsewhere stay alive through their shared pointers, but later loads read
// the files again and give new objects. Failed names get another try too.
void clearMaterialCache() { cache().clear(); }

} // namespace engine
