#pragma once
// One copy per application of a service component (ads, analytics) whose object sits in more
// than one scene: the first copy created stays across scene loads and is the instance; every
// later copy removes its own object on creation.
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace game {

namespace detail {
// Keeps `self` across scene loads and returns true when there is no other live instance;
// otherwise removes self's object and returns false.
bool KeepFirstInstance(engine::Component& self, const engine::Component* current);
} // namespace detail

// From awake(): `instance` becomes self unless another copy already holds it.
template <class T>
void ClaimInstance(engine::Ref<T>& instance, T& self) {
    if (detail::KeepFirstInstance(self, instance.get())) instance.reset(&self);
}

// From onDestroy(): frees `instance` when self holds it.
template <class T>
void ReleaseInstance(engine::Ref<T>& instance, const T& self) {
    if (instance.get() == &self) instance.reset();
}

} // namespace game
