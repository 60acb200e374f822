#pragma once
// A component: behaviour attached to a game object, called by the world at fixed moments.
//
// The lifecycle, in the order the world keeps:
//   awake()          on creation (scene load or instantiation) once the object is active; at a
//                    scene load every awake() runs before any start()
//   onEnable()       right after awake() when enabled on an active object, and each time it
//                    becomes enabled or its object active again
//   start()          once, before the component's first update(), only while enabled
//   per frame:       physics (onCollision*, onTrigger*) → update() → timed sequences and
//                    delayed calls → lateUpdate() → visibility (onBecameInvisible) → drawing →
//                    removals and a requested scene load
//   onDisable()      when disabled, its object deactivated, or before destruction
//   onDestroy()      when destroyed (end of frame) or at a scene unload
// Timed sequences belong to the component; they end when its object is deactivated or
// destroyed, not when only the component is disabled.
#include "engine/scene/coroutine.h"
#include "engine/scene/object.h"
#include "engine/scene/reflect.h"
#include "engine/scene/value.h"

#include <string>

namespace engine {

class GameObject;
class Transform;
class Collider;
class World;
struct TypeInfo;

struct Collision {
    GameObject* gameObject = nullptr;  // the other object
    Collider* collider = nullptr;      // the other collider
    Vec3 point{0};                     // a point of the overlap
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    const TypeInfo& type() const { return *type_; }
    const std::string& typeName() const;

    // Lifecycle hooks.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionStay(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onBecameVisible() {}
    virtual void onBecameInvisible() {}
    // Pointer pressed, dragged and released on this object's collider (after the UI).
    virtual void onMouseDown() {}
    virtual void onMouseDrag() {}
    virtual void onMouseUp() {}
    // The application lost (false) or regained (true) the focus; sound is muted meanwhile.
    virtual void onApplicationFocus(bool) {}

    // Timed sequences.
    int startCoroutine(Task task);
    void stopCoroutine(int id);
    void stopAllCoroutines();
    // Delayed calls of a method by its registered name.
    void invoke(const std::string& method, float delaySeconds);
    void invokeRepeating(const std::string& method, float delaySeconds, float repeatSeconds);
    void cancelInvoke(const std::string& method);
    void cancelInvoke();
    bool isInvoking(const std::string& method) const;

    // Calls a registered method of this component by name. False when there is none.
    bool call(const std::string& method, const Value& arg = {});

    static void describe(TypeBuilder<Component>&) {}

private:
    friend class GameObject;
    friend class World;
    friend struct SceneAccess;
    GameObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // onEnable ran without its onDisable yet
    bool destroyQueued_ = false;
};

} // namespace engine
