/*
 * Passes a component's timed sequences and delayed calls on to the world of its owner, and runs
 * its registered methods by name. No schedule is stored here; the world is handed the component
 * itself to tell whose request it is. Without an owner, or with an owner in no world such as a
 * prototype's, these requests do nothing and answer 0 or false.
 */
#include "engine/scene/component.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }

World& Component::world() const {
    World* w = owner_ ? owner_->world() : nullptr;
    return w ? *w : *World::current();
}

const std::string& Component::typeName() const {
    static const std::string unknown = "Component";
    return type_ ? type_->name : unknown;
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // The flag is already stored, so isActiveAndEnabled() gives the new state while the world
    // reacts.
    if (owner_ && owner_->world()) owner_->world()->componentActivityChanged(*this);
}

int Component::startCoroutine(Task task) {
    World* w = owner_ ? owner_->world() : nullptr;
    // 0 is the id for "nothing started".
    if (!w) return 0;
    if (!owner_->activeInHierarchy()) {
        log::warning("COROUTINE", "not started: object " + owner_->path() + " is inactive");
        return 0;
    }
    return w->startCoroutine(*this, std::move(task));
}

void Component::stopCoroutine(int id) {
    if (owner_ && owner_->world()) owner_->world()->stopCoroutine(*this, id);
}

void Component::stopAllCoroutines() {
    if (owner_ && owner_->world()) owner_->world()->stopAllCoroutines(*this);
}

void Component::invoke(const std::string& method, float delay) {
    if (owner_ && owner_->world()) owner_->world()->invoke(*this, method, delay, 0);
}

void Component::invokeRepeating(const std::string& method, float delay, float repeat) {
    // invoke() passes 0 for a single call, so a repeat of 0 or less becomes a tiny positive
    // interval to stay a repeating one.
    if (owner_ && owner_->world()) owner_->world()->invoke(*this, method, delay, repeat > 0 ? repeat : 0.0001f);
}

void Component::cancelInvoke(const std::string& method) {
    if (owner_ && owner_->world()) owner_->world()->cancelInvoke(*this, &method);
}

void Component::cancelInvoke() {
    if (owner_ && owner_->world()) owner_->world()->cancelInvoke(*this, nullptr);
}

bool Component::isInvoking(const std::string& method) const {
    return owner_ && owner_->world() && owner_->world()->isInvoking(*this, method);
}

bool Component::call(const std::string& method, const Value& arg) {
    const MethodInfo* m = type_ ? type_->method(method) : nullptr;
    if (!m) return false;
    std::string error;
    if (!m->call(*this, arg, error)) {
        log::error("MESSAGE", typeName() + "." + method + " on " + owner_->path() + ": " + error);
    }
    // True means the method exists, even if it reported an error, so the sender does not also log
    // a missing receiver.
    return true;
}

} // namespace engine
