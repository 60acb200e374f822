/*
 * Keeps the active state of a game object in step with its ancestors, creates its components and
 * delivers named messages to them. A change of the active flag or of the parent ends in
 * refreshActive(), which walks down the tree and tells the world. The three message calls differ
 * in which objects they pick; all go through deliver() and then report().
 */
#include "engine/scene/game_object.h"

#include "engine/core/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    // Components may look at their object while going; clear them first.
    components_.clear();
}

std::string GameObject::path() const {
    std::string p = name_;
    for (const Transform* t = transform_.parent(); t; t = t->parent()) p = t->gameObject().name() + "/" + p;
    return p;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    const Transform* parent = transform_.parent();
    refreshActive(parent ? parent->gameObject().activeInHierarchy() : true);
}

void GameObject::hierarchyChanged() {
    const Transform* parent = transform_.parent();
    refreshActive(parent ? parent->gameObject().activeInHierarchy() : true);
}

// An object is active only if its own flag and its parent's state both are: with the flag set
// under an inactive parent, the result is false. The world is told only when the result changes.
void GameObject::refreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    bool changed = now != activeInHierarchy_;
    activeInHierarchy_ = now;
    if (changed && world_) {
        // The object as a whole is reported before its components, and both see the new state.
        if (!now) world_->objectDeactivated(*this);
        for (auto& c : components_) world_->componentActivityChanged(*c);
    }
    for (Transform* c : transform_.children()) c->gameObject().refreshActive(now);
}

Component* GameObject::addComponent(std::type_index type) {
    const TypeInfo* info = ComponentRegistry::instance().find(type);
    if (!info) {
        log::error("SCENE", std::string("component type not registered: ") + type.name());
        return nullptr;
    }
    return addComponent(info->name);
}

Component* GameObject::addComponent(const std::string& typeName) {
    const TypeInfo* info = ComponentRegistry::instance().find(typeName);
    if (!info || !info->create) {
        log::error("SCENE", "unknown component type \"" + typeName + "\" on " + path());
        return nullptr;
    }
    auto c = info->create();
    c->owner_ = this;
    c->type_ = info;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    // Owner and type are set by now, so the world receives a complete component. An object outside
    // a world skips this.
    if (world_) world_->registerComponent(*raw);
    return raw;
}

bool GameObject::deliver(const std::string& method, const Value& arg) {
    // An inactive object in a world receives nothing, which counts as no receiver. Outside a world
    // the active state is not looked at.
    if (!activeInHierarchy_ && world_) return false;
    bool found = false;
    // A handler may add components; walk a snapshot.
    std::vector<Component*> list;
    list.reserve(components_.size());
    for (auto& c : components_) list.push_back(c.get());
    for (Component* c : list) {
        if (c->destroyQueued_) continue;
        if (c->call(method, arg)) found = true;
    }
    return found;
}

namespace {
bool report(bool found, const GameObject& go, const std::string& method, SendOptions opt) {
    if (!found && opt == SendOptions::RequireReceiver)
        log::error("MESSAGE", "\"" + method + "\" has no receiver on " + go.path());
    return found;
}
} // namespace

bool GameObject::sendMessage(const std::string& method, const Value& arg, SendOptions opt) {
    return report(deliver(method, arg), *this, method, opt);
}

bool GameObject::sendMessageUpwards(const std::string& method, const Value& arg, SendOptions opt) {
    bool found = false;
    // The |= calls deliver() on each ancestor even after one has answered.
    for (Transform* t = &transform_; t; t = t->parent()) found |= t->gameObject().deliver(method, arg);
    return report(found, *this, method, opt);
}

bool GameObject::broadcastMessage(const std::string& method, const Value& arg, SendOptions opt) {
    std::vector<GameObject*> all;
    // Targets are collected before any handler runs, because a handler may change the children
    // being walked. deliver() checks each one again, so an object deactivated by an earlier
    // handler is skipped.
    visit(false, [&](const GameObject& g) { all.push_back(const_cast<GameObject*>(&g)); return true; });
    bool found = false;
    for (GameObject* g : all) found |= g->deliver(method, arg);
    return report(found, *this, method, opt);
}

} // namespace engine
