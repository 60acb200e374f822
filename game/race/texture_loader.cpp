#include "game/race/texture_loader.h"

#include "engine/scene/registry.h"
#include "engine/ui/image.h"

namespace game {

void TextureLoader::onEnable() {
    if (!image) image.reset(gameObject().getComponent<engine::Image>());
    if (assetSprite.empty()) assetSprite = "Sprites/" + imageName;
    if (engine::Image* img = image.get()) img->sprite = assetSprite;
}

void TextureLoader::onDisable() {
    // The image drops its hold on the sprite once it names none; the next enabling loads it again.
    if (engine::Image* img = image.get()) img->sprite.clear();
    assetSprite.clear();
}

void TextureLoader::describe(engine::TypeBuilder<TextureLoader>& t) {
    t.field("imageName", &TextureLoader::imageName).field("image", &TextureLoader::image);
}

ENGINE_COMPONENT(TextureLoader)

} // namespace game
