/*
 * Registers the component and maps its one text setting to the data key "shader"; it draws nothing
 * itself.
 */
#include "engine/render/greyscale_effect.h"

#include "engine/scene/registry.h"

namespace engine {

ENGINE_COMPONENT(GreyscaleEffect)

GreyscaleEffect::~GreyscaleEffect() = default;

void GreyscaleEffect::describe(TypeBuilder<GreyscaleEffect>& t) {
    t.field("shader", &GreyscaleEffect::shader);
}

} // namespace engine
