#pragma once
// Loads its image's sprite by name only while shown, so large pictures of hidden screens take no
// memory.
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

#include <string>

namespace engine {
class Image;
}

namespace game {

class TextureLoader : public engine::Component {
public:
    std::string imageName;                 // "Sprites/" + imageName
    engine::Ref<engine::Image> image;
    std::string assetSprite;               // the loaded sprite's resource path, "" when none

    void onEnable() override;
    void onDisable() override;

    static void describe(engine::TypeBuilder<TextureLoader>& t);
};

} // namespace game
