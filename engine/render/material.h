#pragma once
// Materials as resources: assets/Materials/<name>.json, loaded once and shared by every renderer
// that names it until one of them asks for its own copy (MeshRenderer::material()).
//
//   { "color": [0.8, 0.1, 0.1, 1], "texture": "Textures/road", "textureScale": [1, 8],
//     "unlit": false, "transparent": false, "smooth": false, "emission": [0, 0, 0, 1] }
//
// Every key is optional; an unknown key or a wrong type is an error naming the file and the key.
#include "engine/render/frame.h"

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {

struct LoadContext;

// Fills `out` from a JSON object of material keys. False with `error` naming the key.
bool parseMaterial(const nlohmann::json& j, MaterialData& out, LoadContext& ctx, std::string& error);

// The shared material at a resource path ("Materials/Chrome", or just "Chrome"); null (logged)
// when the file is missing or bad. Cached: every caller gets the same data.
std::shared_ptr<MaterialData> loadSharedMaterial(const std::string& resourcePath);
void clearMaterialCache();

} // namespace engine
