#pragma once
// A game object: name, tag, active flag, transform and components.
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/scene/value.h"

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class World;

// Whether a named message must find a receiver (a missing one is then logged as an error).
enum class SendOptions { RequireReceiver, DontRequireReceiver };

class GameObject : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    // The world the object lives in; null for a template's prototype.
    World* world() const { return world_; }
    // The path of names from the root ("Car/Body/Wheel").
    std::string path() const;

    template <class T> T* getComponent() const {
        for (auto& c : components_) if (auto* p = dynamic_cast<T*>(c.get())) return p;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_) if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
        return out;
    }
    // Self first, then the descendants depth-first; inactive objects only when asked.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        visit(includeInactive, [&](const GameObject& g) {
            if (!found) found = g.getComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        visit(includeInactive, [&](const GameObject& g) {
            for (auto& c : g.components_) if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
            return true;
        });
        return out;
    }
    // Self first, then the ancestors.
    template <class T> T* getComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent()) {
            if (T* p = t->gameObject().getComponent<T>()) return p;
        }
        return nullptr;
    }
    template <class T> T* addComponent() {
        return static_cast<T*>(addComponent(std::type_index(typeid(T))));
    }
    Component* addComponent(std::type_index type);
    // By registered type name; null (logged) when unknown.
    Component* addComponent(const std::string& typeName);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Named messages: calls the method on every component of this object that has it.
    bool sendMessage(const std::string& method, const Value& arg = {}, SendOptions opt = SendOptions::RequireReceiver);
    // The same on this object and then on each ancestor.
    bool sendMessageUpwards(const std::string& method, const Value& arg = {}, SendOptions opt = SendOptions::RequireReceiver);
    // The same on this object and every descendant (active ones).
    bool broadcastMessage(const std::string& method, const Value& arg = {}, SendOptions opt = SendOptions::RequireReceiver);

    // Walks this object and its descendants; the visitor returns false to stop.
    template <class F> bool visit(bool includeInactive, F&& f) const {
        if (!includeInactive && !activeInHierarchy_) return true;
        if (!f(*this)) return false;
        for (Transform* c : transform_.children())
            if (!c->gameObject().visit(includeInactive, f)) return false;
        return true;
    }

    // Called by Transform when the parent changed: refreshes the active-in-hierarchy state.
    void hierarchyChanged();

private:
    friend class World;
    friend class Component;
    friend struct SceneAccess;
    bool deliver(const std::string& method, const Value& arg);
    void refreshActive(bool parentActive);

    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool dontDestroyOnLoad_ = false;
    bool destroyQueued_ = false;
    World* world_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace engine
