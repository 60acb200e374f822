#pragma once
// The table from component type name to its factory and reflected fields.
#include "engine/scene/reflect.h"

#include <map>
#include <string>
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

template <class T>
struct ComponentRegistrar {
    explicit ComponentRegistrar(const char* name) {
        TypeInfo info;
        info.name = name;
        info.create = [] { return std::unique_ptr<Component>(new T()); };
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
