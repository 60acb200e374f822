/*
 * Keeps one hold in the sprite book for the sprite an enabled image shows. held_ is the name that
 * was acquired, so the right hold is given back even after code has changed `sprite`.
 */
#include "engine/ui/image.h"

#include "engine/scene/registry.h"
#include "engine/ui/sprites.h"
#include "engine/ui/ui_system.h"

namespace engine {

ENGINE_COMPONENT(Image)
[[maybe_unused]] static const bool uiLinked = UiSystem::registerOnce();

void Image::holdSprite() {
    if (held_ == sprite) return;
    if (!held_.empty()) sprites::release(held_);
    held_ = sprite;
    if (!held_.empty()) sprites::acquire(held_);
}

void Image::onEnable() { holdSprite(); }

void Image::onDisable() {
    if (!held_.empty()) sprites::release(held_);
    // Emptied so that the destructor does not release a second time and the next enable acquires
    // again.
    held_.clear();
}

Image::~Image() {
    if (!held_.empty()) sprites::release(held_);
}

void Image::describe(TypeBuilder<Image>& t) {
    t.field("color", &Image::color)
     .field("sprite", &Image::sprite)
     .field("raycastTarget", &Image::raycastTarget);
}

} // namespace engine
