#pragma once
// Data files: templates and scenes as JSON trees of objects.
//
//   { "name": "Car", "tag": "Player", "active": true,
//     "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//     "components": [ { "type": "PlayerCar", "maxPos": 3.2, "chassis": "Body" } ],
//     "children": [ ... ],
//     "template": "Traffic/Bus" }      // an instance of another template (overrides: name, tag,
//                                      // active, position, rotation, scale, components added)
//
// Object references are paths of names relative to the template root ("Body/WheelFL"; "." is
// the root itself; "" or null is no reference), from the object holding the field with a leading
// "./" ("./Caption"), or from the scene root with a leading '/'. A scene file is
//   { "render": { "ambientIntensity": 0.6, "fog": {...}, "skybox": "Skyboxes/Day" },
//     "objects": [ ... ] }
// Any unknown component type, unknown key, wrong value type or unresolved path is a load
// error naming the file, the object path and the field; so is malformed JSON (with its line
// and column) and a tree nested deeper than 64 levels. A scene leaves a bad object out (with
// its children, and with any object whose references pointed into it); a template fails whole.
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::loader {

// A tree of objects outside any world: a template's prototype, copied by instantiation.
struct Prototype {
    std::vector<std::unique_ptr<GameObject>> objects;  // owns every object of the tree
    GameObject* root = nullptr;
    int height = 0;  // levels below the root, so a file using it can keep within the depth limit
};

// The template at "Cars/Hatch" (assets/Cars/Hatch.json), loaded once and cached. Null when it
// does not load (logged once).
const Prototype* templatePrototype(const std::string& resourcePath);
void clearTemplateCache();

// Builds a prototype from JSON text; `file` names it in error lines. Null on error.
std::unique_ptr<Prototype> buildTemplate(const std::string& jsonText, const std::string& file);

struct SceneData {
    Prototype tree;          // root: a holder whose children are the scene's root objects
    RenderSettings render;
};
// Loads assets/scenes/<name>.json. Objects with errors are left out (logged); null when the
// file itself cannot be read or parsed.
std::unique_ptr<SceneData> loadScene(const std::string& name);
std::unique_ptr<SceneData> buildScene(const std::string& jsonText, const std::string& file);

// Reads a sky material ("Skyboxes/Night") into `sky`. False (logged) when missing or bad.
bool loadSky(const std::string& resourcePath, SkyData& sky);

// Copies an object tree. `adopt` takes ownership of each new object and returns it;
// `created` lists the copies in pre-order. The copies' references inside the tree point
// into the copy.
GameObject* cloneTree(const GameObject& src, Transform* parent,
                      const std::function<GameObject*(std::unique_ptr<GameObject>)>& adopt,
                      std::vector<GameObject*>& created);

} // namespace engine::loader
