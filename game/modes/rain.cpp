/*
 * Animates a rain overlay from three images and, separately, switches on a list of waiting effect
 * objects. Enabling the overlay gives the frames their numbered sprites; its update then adds up
 * game time and activates one frame while deactivating the other two.
 */
#include "game/modes/rain.h"

#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"

namespace game {

void Rain::onEnable() {
    const engine::Ref<engine::Transform>* frames[3] = {&rain1, &rain2, &rain3};
    for (int i = 0; i < 3; ++i) {
        if (!*frames[i]) continue;
        if (auto* image = (*frames[i])->gameObject().getComponent<engine::Image>())
            image->sprite = "Sprites/rain" + std::to_string(i + 1);
    }
}

void Rain::update() {
    // Tested before the time is added, and the surplus is dropped: at 0.04 s per update the sum
    // runs 0.04, 0.08, 0.12, so the fourth update makes the first change and later ones follow
    // every third update.
    if (index >= kFrameTime) {
        const engine::Ref<engine::Transform>* frames[3] = {&rain1, &rain2, &rain3};
        for (int i = 0; i < 3; ++i)
            if (*frames[i]) (*frames[i])->gameObject().setActive(i == num);
        num = num >= 2 ? 0 : num + 1;
        index = 0;
    }
    index += world().deltaTime();
}

void Rain::describe(engine::TypeBuilder<Rain>& t) {
    t.field("rain1", &Rain::rain1)
     .field("rain2", &Rain::rain2)
     .field("rain3", &Rain::rain3)
     .field("num", &Rain::num)
     .field("index", &Rain::index);
}

void Rain2::StartRain() {
    for (auto& object : gameObjects)
        if (object) object->setActive(true);
}

void Rain2::describe(engine::TypeBuilder<Rain2>& t) {
    t.field("gameObjects", &Rain2::gameObjects).method("StartRain", &Rain2::StartRain);
}

ENGINE_COMPONENT(Rain)
ENGINE_COMPONENT(Rain2)

} // namespace game
