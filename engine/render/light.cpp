/*
 * Adds each light to its world's render system on awake, doing nothing when there is none, and
 * maps its settings to data keys.
 */
#include "engine/render/light.h"

#include "engine/render/render_system.h"

namespace engine {

void Light::awake() {
    if (RenderSystem* s = RenderSystem::of(world())) s->add(*this);
}

void Light::describe(TypeBuilder<Light>& t) {
    t.field("lightType", &Light::type)
     .field("color", &Light::color)
     .field("intensity", &Light::intensity)
     .field("range", &Light::range)
     .field("spotAngle", &Light::spotAngle);
}

} // namespace engine
