/*
 * Keeps one table of component descriptions, found by name or by C++ type. The name map owns the
 * entries and the type map points into it. The table is built on first use, so static registrars
 * can fill it in whatever order they run.
 */
#include "engine/scene/registry.h"

#include "engine/core/log.h"

namespace engine {

ComponentRegistry& ComponentRegistry::instance() {
    static ComponentRegistry r;
    return r;
}

void ComponentRegistry::add(std::type_index type, TypeInfo info) {
    std::string name = info.name;
    if (byName_.count(name)) {
        log::error("REGISTRY", "component type registered twice: " + name);
        return;
    }
    auto [it, ok] = byName_.emplace(name, std::move(info));
    // Map entries do not move when others are added, so this pointer stays good.
    byType_[type] = &it->second;
}

const TypeInfo* ComponentRegistry::find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &it->second;
}

const TypeInfo* ComponentRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::names() const {
    std::vector<std::string> out;
    for (auto& [n, i] : byName_) out.push_back(n);
    return out;
}

} // namespace engine
