#pragma once
// A coloured rectangle, optionally with a sprite (a texture by resource path, "Sprites/rain1").
// A sprite is loaded while an enabled image shows it and unloaded when the last such image is
// disabled or switches to another sprite, so a screen's art only stays in memory while shown.
#include "engine/render/frame.h"
#include "engine/scene/component.h"

#include <string>

namespace engine {

class Image : public Component {
public:
    Color color{1, 1, 1, 1};
    std::string sprite;   // "" = plain colour
    // Takes the pointer: a press on it reaches its own button (or one it sits in) and nothing
    // beneath, so a dialog's panel keeps the screen behind it from being pressed. Decorations
    // laid over live buttons (an overlay, a fade) turn it off.
    bool raycastTarget = true;

    void onEnable() override;
    void onDisable() override;
    ~Image() override;

    static void describe(TypeBuilder<Image>& t);

private:
    friend class UiSystem;
    void holdSprite();   // follows `sprite` (code may change the field at any time)
    std::string held_;
};

} // namespace engine
