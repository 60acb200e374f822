/*
 * Builds trees of game objects from JSON, for templates and for scenes, and copies such trees.
 * Builder creates objects depth first, while fields that point at other objects wait in a queue;
 * only when the whole tree stands are their paths looked up and bound. A template fails as a whole
 * on its first bad node and its result, even a failure, is cached; a scene leaves out the bad
 * objects and goes on. An object that names a template starts as a clone of the cached prototype,
 * and its own keys are applied on top.
 */
#include "engine/scene/loader.h"

#include "engine/core/log.h"
#include "engine/core/resources_text.h"
#include "engine/scene/registry.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {

// Internal access for building and copying trees.
struct SceneAccess {
    // Only links the component to its object; no world is told. info.create is called unchecked,
    // so the caller must know the type can be created.
    static Component* addComponentRaw(GameObject& go, const TypeInfo& info) {
        auto c = info.create();
        c->owner_ = &go;
        c->type_ = &info;
        Component* raw = c.get();
        go.components_.push_back(std::move(c));
        return raw;
    }
    static void setEnabledRaw(Component& c, bool e) { c.enabled_ = e; }
    // Sets the object's own flag only. The active-in-hierarchy state of it and its children is not
    // recomputed here.
    static void setActiveRaw(GameObject& go, bool a) { go.activeSelf_ = a; }
    // The child is added to the new parent but not taken out of an old one's list, so use this
    // only on an object that has no parent yet.
    static void attachRaw(GameObject& child, GameObject* parent) {
        Transform& t = child.transform();
        t.parent_ = parent ? &parent->transform() : nullptr;
        ++Transform::poseChanges_;
        if (parent) parent->transform().children_.push_back(&t);
    }
    static const TypeInfo* typeOf(const Component& c) { return c.type_; }
    static bool enabledOf(const Component& c) { return c.enabled_; }
};

namespace loader {

using nlohmann::json;

namespace {

// Nullopt means the file could not be opened. An empty file gives an empty string, which then
// fails as malformed JSON. Binary mode keeps the bytes as they are on disk.
std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Empty parts are replaced or left out: file "scenes/Town", no object path, field "name" gives
// "scenes/Town: (root): name: expected a text".
void loadError(const std::string& file, const std::string& objectPath, const std::string& field, const std::string& message) {
    std::string line = file + ": " + (objectPath.empty() ? "(root)" : objectPath);
    if (!field.empty()) line += ": " + field;
    line += ": " + message;
    log::error("LOAD", line);
}

// Deeper trees are refused: the loader and the scene walks recurse once per level, and no
// data of this game comes near (a car is about six levels deep).
constexpr int kMaxDepth = 64;

// 0 for a root. In a scene the holder object is the root, so the objects listed at the top of the
// file are at depth 1.
int depthOf(const GameObject& go) {
    int depth = 0;
    for (const Transform* t = go.transform().parent(); t; t = t->parent()) ++depth;
    return depth;
}

// Levels below the root (0 for a lone object).
int heightOf(const GameObject& go) {
    int height = 0;
    // A root with a child and a grandchild gives 2: the grandchild returns 0, the child 1.
    for (const Transform* child : go.transform().children()) height = std::max(height, heightOf(child->gameObject()) + 1);
    return height;
}

// The state of one build. Each object made goes into proto->objects, and ctx.pending collects the
// references to bind at the end. The same code serves templates and scenes; the two flags make the
// difference.
struct Builder {
    std::string file;
    // Not owned; it must outlive the builder.
    Prototype* proto;
    LoadContext ctx;
    bool allowAbsolute;
    bool dropBadObjects;  // scenes leave bad objects out; templates fail whole

    // proto->objects owns the objects in one flat list, whatever their place in the tree. The
    // links between transforms are plain pointers, so freeing a parent does not free its children.
    GameObject* newObject(const std::string& name, GameObject* parent) {
        auto go = std::make_unique<GameObject>(name);
        GameObject* raw = go.get();
        proto->objects.push_back(std::move(go));
        SceneAccess::attachRaw(*raw, parent);
        return raw;
    }

    void removeSubtree(GameObject* go) {
        // Detach and drop the objects of a failed subtree.
        std::vector<GameObject*> doomed;
        // Inactive objects are included, or they would stay in the list with links to a freed
        // parent. The walk ends before anything is freed, since it follows the child links.
        go->visit(true, [&](const GameObject& g) { doomed.push_back(const_cast<GameObject*>(&g)); return true; });
        // The parent stays, so its child list must lose the pointer before the object is freed.
        if (Transform* p = go->transform().parent()) {
            auto& c = const_cast<std::vector<Transform*>&>(p->children());
            c.erase(std::remove(c.begin(), c.end(), &go->transform()), c.end());
        }
        for (GameObject* d : doomed) d->kill();
        std::erase_if(proto->objects, [&](const std::unique_ptr<GameObject>& o) {
            return std::find(doomed.begin(), doomed.end(), o.get()) != doomed.end();
        });
    }

    // Returns false (after logging) on an error in this node.
    bool build(const json& j, GameObject* parent, const std::string& parentPath, GameObject*& out) {
        out = nullptr;
        if (!j.is_object()) { loadError(file, parentPath, "", "an object must be a JSON object"); return false; }
        // Checked before it is read: a name of another type must be an error, not an exception.
        auto nameIt = j.find("name");
        if (nameIt != j.end() && !nameIt->is_string()) { loadError(file, parentPath, "name", "expected a text"); return false; }
        std::string name = nameIt != j.end() ? nameIt->get<std::string>() : std::string("GameObject");
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        const int depth = parent ? depthOf(*parent) + 1 : 0;
        if (depth > kMaxDepth) {
            loadError(file, path, "", "nested deeper than " + std::to_string(kMaxDepth) + " levels");
            return false;
        }

        GameObject* go = nullptr;
        if (auto t = j.find("template"); t != j.end()) {
            if (!t->is_string()) { loadError(file, path, "template", "expected a resource path"); return false; }
            const Prototype* other = templatePrototype(t->get<std::string>());
            if (!other) { loadError(file, path, "template", "template \"" + t->get<std::string>() + "\" does not load"); return false; }
            // Checked before cloning: at depth 60 a template of height 5 would reach level 65,
            // above the limit of 64.
            if (depth + other->height > kMaxDepth) {
                loadError(file, path, "template", "template \"" + t->get<std::string>() + "\" nests the tree deeper than " +
                                                      std::to_string(kMaxDepth) + " levels");
                return false;
            }
            std::vector<GameObject*> created;
            // The clones join this builder's own list, so they live and die with this tree and the
            // cached prototype stays untouched. References inside the template were bound when it
            // was built and are not queued again.
            go = cloneTree(*other->root, parent ? &parent->transform() : nullptr,
                           [&](std::unique_ptr<GameObject> g) { GameObject* r = g.get(); proto->objects.push_back(std::move(g)); return r; },
                           created);
            // Without a "name" key the clone keeps the template's name, while the default in
            // `name` serves only for the path in messages.
            if (j.contains("name")) go->setName(name);
        } else {
            go = newObject(name, parent);
        }
        // Set as soon as the object exists, so that after a later error the caller can still find
        // and remove the half-built subtree.
        out = go;

        // For a clone these keys override the template's values; keys left out keep them.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const json& v = it.value();
            std::string err;
            LoadContext dummy;
            if (key == "name" || key == "template" || key == "components" || key == "children") continue;
            if (key == "tag") {
                if (!v.is_string()) { loadError(file, path, key, "expected a text"); return false; }
                go->setTag(v.get<std::string>());
            } else if (key == "active") {
                if (!v.is_boolean()) { loadError(file, path, key, "expected true or false"); return false; }
                SceneAccess::setActiveRaw(*go, v.get<bool>());
            } else if (key == "position") {
                Vec3 p;
                if (!FieldCodec<Vec3>::load(p, v, dummy, err)) { loadError(file, path, key, err); return false; }
                go->transform().setLocalPosition(p);
            } else if (key == "rotation") {
                Vec3 e;
                if (!FieldCodec<Vec3>::load(e, v, dummy, err)) { loadError(file, path, key, err); return false; }
                go->transform().setLocalEulerAngles(e);
            } else if (key == "scale") {
                Vec3 s;
                if (!FieldCodec<Vec3>::load(s, v, dummy, err)) { loadError(file, path, key, err); return false; }
                go->transform().setLocalScale(s);
            } else {
                // An unknown key is an error, so a misspelt one cannot pass unnoticed.
                loadError(file, path, key, "unknown key");
                return false;
            }
        }

        // Components are added to those a template brought, not merged with them: naming a type
        // the clone already has gives it a second one.
        if (auto comps = j.find("components"); comps != j.end()) {
            if (!comps->is_array()) { loadError(file, path, "components", "expected a list"); return false; }
            for (const json& cj : *comps) {
                if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
                    loadError(file, path, "components", "each component needs a \"type\"");
                    return false;
                }
                std::string type = cj["type"].get<std::string>();
                const TypeInfo* info = ComponentRegistry::instance().find(type);
                if (!info || !info->create) { loadError(file, path, type, "unknown component type"); return false; }
                Component* c = SceneAccess::addComponentRaw(*go, *info);
                // Set before any field is loaded: the field loaders get this context, and a queued
                // reference carries its object path, field and owner until resolve() uses them.
                ctx.objectPath = path;
                ctx.currentObject = go;
                for (auto f = cj.begin(); f != cj.end(); ++f) {
                    if (f.key() == "type") continue;
                    if (f.key() == "enabled") {
                        if (!f->is_boolean()) { loadError(file, path, type + ".enabled", "expected true or false"); return false; }
                        SceneAccess::setEnabledRaw(*c, f->get<bool>());
                        continue;
                    }
                    const FieldInfo* field = info->field(f.key());
                    if (!field) { loadError(file, path, type + "." + f.key(), "unknown field"); return false; }
                    std::string err;
                    ctx.currentField = type + "." + f.key();
                    if (!field->load(c, f.value(), ctx, err)) { loadError(file, path, type + "." + f.key(), err); return false; }
                }
            }
        }

        if (auto kids = j.find("children"); kids != j.end()) {
            if (!kids->is_array()) { loadError(file, path, "children", "expected a list"); return false; }
            for (const json& kj : *kids) {
                GameObject* child = nullptr;
                // In a scene a bad child is left out alone and its parent stays. In a template the
                // failure passes up through each level and ends the build.
                if (dropBadObjects) buildOrDrop(kj, go, path);
                else if (!build(kj, go, path, child)) return false;
            }
        }
        return true;
    }

    // Builds an object of a scene, or leaves it out (logged) when it has an error. The
    // references its subtree queued point into objects about to be freed: they go too.
    void buildOrDrop(const json& j, GameObject* parent, const std::string& parentPath) {
        GameObject* obj = nullptr;
        const size_t queued = ctx.pending.size();
        if (build(j, parent, parentPath, obj)) return;
        // Cuts the queue back to its earlier length: with 5 references before and 3 more from this
        // subtree, the last 3 go.
        ctx.pending.resize(queued);
        // obj is null when the error came before an object was made, for example when the node is
        // not a JSON object; then there is nothing to remove.
        if (obj) removeSubtree(obj);
    }

    // A scene leaves out every object with a reference that does not resolve, then objects
    // whose references pointed into what was left out, until every remaining one binds.
    void resolveOrDrop(GameObject* sceneRoot) {
        // If A has a bad path and B points at A, the first pass removes A, the second finds that
        // B's path no longer resolves and removes B, and the third succeeds. The loop ends because
        // each further pass follows the removal of at least one object. References that were bound
        // already are bound again in each pass.
        for (;;) {
            std::vector<GameObject*> failed;
            if (resolve(sceneRoot, &failed)) return;
            std::vector<GameObject*> doomed;
            for (GameObject* owner : failed) {
                if (!owner || std::find(doomed.begin(), doomed.end(), owner) != doomed.end()) continue;
                // The whole subtree goes with its owner, so the references of its children must
                // leave the queue too.
                owner->visit(true, [&](const GameObject& g) { doomed.push_back(const_cast<GameObject*>(&g)); return true; });
            }
            // Must happen before the next pass, which would otherwise use owners that have been
            // freed.
            std::erase_if(ctx.pending, [&](const LoadContext::Pending& p) {
                return std::find(doomed.begin(), doomed.end(), p.owner) != doomed.end();
            });
            bool removed = false;
            for (GameObject* owner : failed) {
                // An owner inside an earlier owner's subtree is gone with it (and freed: only
                // its address is compared).
                if (owner && std::any_of(proto->objects.begin(), proto->objects.end(),
                                         [&](const std::unique_ptr<GameObject>& o) { return o.get() == owner; })) {
                    removeSubtree(owner);
                    removed = true;
                }
            }
            // No failed reference had an owner to remove, so another pass would fail in the same
            // way; the rest of the queue is given up.
            if (!removed) {
                ctx.pending.clear();
                return;
            }
        }
    }

    // Binds every queued reference. With `failed`, the owners of the ones that do not
    // resolve are listed and the queue is kept for another pass.
    bool resolve(GameObject* sceneRoot, std::vector<GameObject*>* failed = nullptr) {
        bool ok = true;
        // A failure does not stop the pass, so all the bad references are logged in one go.
        auto fail = [&](const LoadContext::Pending& p) {
            ok = false;
            if (failed) failed->push_back(p.owner);
        };
        for (auto& p : ctx.pending) {
            GameObject* target = nullptr;
            // "/Car/Body" looks up "Car/Body" from the scene root. Templates refuse this form.
            if (!p.path.empty() && p.path[0] == '/') {
                if (!allowAbsolute) { loadError(file, p.objectPath, p.field, "absolute path \"" + p.path + "\" in a template"); fail(p); continue; }
                Transform* t = sceneRoot->transform().find(p.path.substr(1));
                target = t ? &t->gameObject() : nullptr;
            } else if (p.path.rfind("./", 0) == 0) {
                // From the object that holds the field: lets a generated widget point at its
                // own children without knowing where it ends up in the tree.
                Transform* t = p.owner ? p.owner->transform().find(p.path.substr(2)) : nullptr;
                target = t ? &t->gameObject() : nullptr;
            } else {
                // "." is the root of the tree being built and any other path starts below it. For
                // a scene that root is the holder, for a template its own top object.
                Transform* t = (p.path == "." ? &ctx.root->transform() : ctx.root->transform().find(p.path));
                target = t ? &t->gameObject() : nullptr;
            }
            if (!target || !target->alive()) {
                loadError(file, p.objectPath, p.field, "path \"" + p.path + "\" does not resolve");
                fail(p);
                continue;
            }
            // The target exists but may still not suit the field; bind() returns the reason, or an
            // empty text on success.
            std::string err = p.bind(*target);
            if (!err.empty()) { loadError(file, p.objectPath, p.field, "\"" + p.path + "\": " + err); fail(p); }
        }
        // Only a failed pass with a list keeps the queue, as resolveOrDrop() needs it to try
        // again.
        if (ok || !failed) ctx.pending.clear();
        return ok;
    }
};

// Parses a data file; a malformed one is a load error saying where ("at line 3, column 14: ...").
bool parseJson(const std::string& text, const std::string& file, json& out) {
    try {
        out = json::parse(text);
        return true;
    } catch (const json::parse_error& e) {
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at line 3, column 14: syntax error ..."
        const size_t at = what.find(" at line ");
        // The text found starts with a space and is appended as it is; without a position the
        // library's whole message follows a colon.
        loadError(file, "", "", "not valid JSON" + (at == std::string::npos ? ": " + what : what.substr(at)));
        return false;
    }
}

// Maps a resource path to its prototype. A null entry stands for a template that is being loaded
// or has failed.
std::map<std::string, std::unique_ptr<Prototype>>& cache() {
    static std::map<std::string, std::unique_ptr<Prototype>> c;
    return c;
}

} // namespace

// Returns null on any error. The objects made so far are owned by `proto` and are freed with it,
// so no subtree has to be removed by hand.
std::unique_ptr<Prototype> buildTemplate(const std::string& text, const std::string& file) {
    json j;
    if (!parseJson(text, file, j)) return nullptr;
    auto proto = std::make_unique<Prototype>();
    Builder b{file, proto.get(), {}, false, false};
    b.ctx.file = file;
    GameObject* root = nullptr;
    // The root must exist before its references resolve; build it, then point paths at it.
    if (!b.build(j, nullptr, "", root)) return nullptr;
    b.ctx.root = root;
    if (!b.resolve(root)) return nullptr;
    proto->root = root;
    // Kept so that the depth check in build() need not walk the template for each use.
    proto->height = heightOf(*root);
    return proto;
}

const Prototype* templatePrototype(const std::string& resourcePath) {
    auto& c = cache();
    auto it = c.find(resourcePath);
    // This may be null: a failed template is not read again until the cache is cleared.
    if (it != c.end()) return it->second.get();
    // Mark as loading so a template that includes itself fails instead of recursing.
    c[resourcePath] = nullptr;
    std::string file = resources::path(resourcePath, ".json");
    std::unique_ptr<Prototype> proto;
    if (auto text = readFile(file)) {
        proto = buildTemplate(*text, resourcePath);
    } else {
        log::error("LOAD", "template not found: " + resourcePath + " (" + file + ")");
    }
    const Prototype* raw = proto.get();
    // The cache takes ownership; moving the pointer leaves the object where it is, so `raw` stays
    // good. The entry is looked up by key, because `it` is still the end iterator.
    c[resourcePath] = std::move(proto);
    return raw;
}

// Frees the prototypes, so pointers handed out by templatePrototype() must not be used afterwards.
void clearTemplateCache() { cache().clear(); }

bool loadSky(const std::string& resourcePath, SkyData& sky) {
    auto text = readFile(resources::path(resourcePath, ".json"));
    if (!text) { log::error("LOAD", "sky material not found: " + resourcePath); return false; }
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // ends in the error below.
    json j = json::parse(*text, nullptr, false);
    if (!j.is_object()) { loadError(resourcePath, "", "", "not a JSON object"); return false; }
    LoadContext ctx;
    // Filled apart from `sky`, so an error halfway leaves the caller's sky unchanged. Keys missing
    // from the file take the defaults of SkyData, not the caller's earlier values.
    SkyData s;
    for (auto it = j.begin(); it != j.end(); ++it) {
        std::string err;
        bool ok = true;
        if (it.key() == "zenith") ok = FieldCodec<Color>::load(s.zenith, it.value(), ctx, err);
        else if (it.key() == "horizon") ok = FieldCodec<Color>::load(s.horizon, it.value(), ctx, err);
        else if (it.key() == "ground") ok = FieldCodec<Color>::load(s.ground, it.value(), ctx, err);
        else if (it.key() == "stars") ok = FieldCodec<float>::load(s.stars, it.value(), ctx, err);
        else { ok = false; err = "unknown key"; }
        if (!ok) { loadError(resourcePath, "", it.key(), err); return false; }
    }
    sky = s;
    return true;
}

namespace {
// Writes straight into `r`: keys read before a bad one keep their effect, and those after it are
// not read.
bool loadRender(const json& j, RenderSettings& r, const std::string& file) {
    if (!j.is_object()) { loadError(file, "render", "", "expected an object"); return false; }
    LoadContext ctx;
    for (auto it = j.begin(); it != j.end(); ++it) {
        std::string err;
        bool ok = true;
        const std::string& k = it.key();
        if (k == "ambientIntensity") ok = FieldCodec<float>::load(r.ambientIntensity, it.value(), ctx, err);
        else if (k == "ambientColor") ok = FieldCodec<Color>::load(r.ambientColor, it.value(), ctx, err);
        else if (k == "skybox") {
            ok = FieldCodec<std::string>::load(r.skybox, it.value(), ctx, err);
            // A sky that does not load is logged there and leaves r.sky as it was; the other
            // render settings are still read.
            if (ok && !r.skybox.empty()) loadSky(r.skybox, r.sky);
        } else if (k == "fog") {
            // The inner loop stops at the first bad fog key, so its message is not overwritten by
            // the next key.
            if (!it->is_object()) { ok = false; err = "expected an object"; }
            else for (auto f = it->begin(); ok && f != it->end(); ++f) {
                if (f.key() == "enabled") ok = FieldCodec<bool>::load(r.fog.enabled, f.value(), ctx, err);
                else if (f.key() == "color") ok = FieldCodec<Color>::load(r.fog.color, f.value(), ctx, err);
                else if (f.key() == "start") ok = FieldCodec<float>::load(r.fog.start, f.value(), ctx, err);
                else if (f.key() == "end") ok = FieldCodec<float>::load(r.fog.end, f.value(), ctx, err);
                else { ok = false; err = "unknown key fog." + f.key(); }
            }
        } else { ok = false; err = "unknown key"; }
        if (!ok) { loadError(file, "render", k, err); return false; }
    }
    return true;
}
} // namespace

std::unique_ptr<SceneData> buildScene(const std::string& text, const std::string& file) {
    json j;
    if (!parseJson(text, file, j)) return nullptr;
    if (!j.is_object()) { loadError(file, "", "", "a scene must be a JSON object"); return nullptr; }
    auto scene = std::make_unique<SceneData>();
    // Absolute paths are allowed here, and bad objects are dropped instead of failing the scene.
    Builder b{file, &scene->tree, {}, true, true};
    b.ctx.file = file;
    // Gives the top-level objects one common parent, from which paths are looked up. It must exist
    // before the first object is built.
    GameObject* holder = b.newObject("<scene>", nullptr);
    scene->tree.root = holder;
    b.ctx.root = holder;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "render") {
            // The result is not used: bad render settings are logged and the objects still load.
            loadRender(it.value(), scene->render, file);
        } else if (it.key() == "objects") {
            if (!it->is_array()) { loadError(file, "", "objects", "expected a list"); return nullptr; }
            // The empty parent path keeps the holder's name out of messages, so they start at the
            // top-level object.
            for (const json& oj : *it) b.buildOrDrop(oj, holder, "");
        } else {
            loadError(file, "", it.key(), "unknown key");
        }
    }
    // Object paths inside the scene are written from the scene root with or without '/'.
    b.resolveOrDrop(holder);
    return scene;
}

// Null when the file cannot be opened or buildScene() gives up; both are logged. For "Town"
// messages name the file as "scenes/Town", not by its path on disk.
std::unique_ptr<SceneData> loadScene(const std::string& name) {
    std::string file = resources::path("scenes/" + name, ".json");
    auto text = readFile(file);
    if (!text) { log::error("LOAD", "scene not found: " + name + " (" + file + ")"); return nullptr; }
    return buildScene(*text, "scenes/" + name);
}

// `adopt` takes ownership of each new object and returns the pointer used from then on, which must
// stay valid until the call ends. `created` is appended to, each parent before its children. No
// component is registered with a world here.
GameObject* cloneTree(const GameObject& src, Transform* parent,
                      const std::function<GameObject*(std::unique_ptr<GameObject>)>& adopt,
                      std::vector<GameObject*>& created) {
    CloneMap map;
    std::vector<std::pair<const Component*, Component*>> pairs;
    size_t first = created.size();
    // Pass 1: objects and components, so every reference target exists before copying.
    std::function<GameObject*(const GameObject&, Transform*)> copyObject = [&](const GameObject& s, Transform* p) {
        auto go = std::make_unique<GameObject>(s.name());
        GameObject* g = adopt(std::move(go));
        g->setTag(s.tag());
        // Copies the object's own flag, not its state under the source's parents.
        SceneAccess::setActiveRaw(*g, s.activeSelf());
        g->transform().setLocalPosition(s.transform().localPosition());
        g->transform().setLocalRotation(s.transform().localRotation());
        g->transform().setLocalScale(s.transform().localScale());
        SceneAccess::attachRaw(*g, p ? &p->gameObject() : nullptr);
        // Objects and components are both entered under the address of their source, so that pass
        // 2 can find the copy of either.
        map.map[&s] = g;
        created.push_back(g);
        for (auto& c : s.components()) {
            const TypeInfo* info = SceneAccess::typeOf(*c);
            Component* copy = SceneAccess::addComponentRaw(*g, *info);
            SceneAccess::setEnabledRaw(*copy, SceneAccess::enabledOf(*c));
            map.map[c.get()] = copy;
            pairs.emplace_back(c.get(), copy);
        }
        for (Transform* child : s.transform().children()) copyObject(child->gameObject(), &g->transform());
        return g;
    };
    GameObject* root = copyObject(src, parent);
    (void)first;
    // Pass 2: field values, with references into the tree re-pointed at the copies.
    for (auto& [s, d] : pairs) {
        // Source and copy share one type, so each field can be copied with the same FieldInfo. By
        // now the map is complete, and a reference to an object later in the tree finds its copy
        // too.
        for (auto& f : SceneAccess::typeOf(*s)->fields) f.copy(s, d, map);
    }
    return root;
}

} // namespace loader
} // namespace engine
