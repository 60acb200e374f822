#pragma once
// The table from component type name to its factory and reflected fields.
#include "engine/scene/component.h"
#include "engine/scene/reflect.h"

#include <map>
#include <string>
#include <type_traits>
#include <typeindex>

namespace engine {

class ComponentRegistry {
public:
    static ComponentRegistry& instance();
    void add(std::type_index type, TypeInfo info);
    const TypeInfo* find(const std::string& name) const;
    const TypeInfo* find(std::type_index type) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, TypeInfo> byName_;
    std::map<std::type_index, const TypeInfo*> byType_;
};

namespace detail {
// True unless the hook reached through T is Component's own (an override in T or in a base
// between makes the member pointer's class differ). Inaccessible hooks count as overridden.
#define ENGINE_OVERRIDES_HOOK(hook)                                                                 \
    template <class T> constexpr bool overrides_##hook() {                                          \
        if constexpr (requires { &T::hook; })                                                       \
            return !std::is_same_v<decltype(&T::hook), decltype(&Component::hook)>;                 \
        else                                                                                        \
            return true;                                                                            \
    }
ENGINE_OVERRIDES_HOOK(update)
ENGINE_OVERRIDES_HOOK(lateUpdate)
ENGINE_OVERRIDES_HOOK(onBecameVisible)
ENGINE_OVERRIDES_HOOK(onBecameInvisible)
#undef ENGINE_OVERRIDES_HOOK
} // namespace detail

template <class T>
struct ComponentRegistrar {
    explicit ComponentRegistrar(const char* name) {
        TypeInfo info;
        info.name = name;
        info.create = [] { return std::unique_ptr<Component>(new T()); };
        info.hasUpdate = detail::overrides_update<T>();
        info.hasLateUpdate = detail::overrides_lateUpdate<T>();
        info.hasVisibilityHandler = detail::overrides_onBecameVisible<T>() || detail::overrides_onBecameInvisible<T>();
        TypeBuilder<T> b(info);
        T::describe(b);
        ComponentRegistry::instance().add(std::type_index(typeid(T)), std::move(info));
    }
};

#define ENGINE_COMPONENT_CONCAT2(a, b) a##b
#define ENGINE_COMPONENT_CONCAT(a, b) ENGINE_COMPONENT_CONCAT2(a, b)
// Registers a component type under its class name (put it in the type's .cpp).
#define ENGINE_COMPONENT(Type) \
    static ::engine::ComponentRegistrar<Type> ENGINE_COMPONENT_CONCAT(engineRegistrar_, __LINE__)(#Type);
// Registers under an explicit name (for types inside namespaces).
#define ENGINE_COMPONENT_NAMED(Type, Name) \
    static ::engine::ComponentRegistrar<Type> ENGINE_COMPONENT_CONCAT(engineRegistrar_, __LINE__)(Name);

} // namespace engine
