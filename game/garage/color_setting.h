#pragma once
// Paint: a car's palette and the body parts it paints (by colour, or by swapping the first
// part's texture), and the paint screen's panel that colours its buttons from the palette.
#include "engine/render/frame.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

#include <string>
#include <vector>

namespace game {

class ColorSetting : public engine::Component {
public:
    engine::Color carColor{1, 1, 1, 1};
    std::vector<engine::Ref<engine::Transform>> colorableParts;
    std::vector<engine::Color> carColors;
    bool isColorableTextures = false;
    std::vector<std::string> colorableTextures;   // texture resource paths, one per palette entry

    // Applies palette entry `num`; an index outside the palette applies nothing (false).
    bool SetColor(int num);
    void PaintCar();
    void PaintCar(int _num);
    void PaintDetail();

    static void describe(engine::TypeBuilder<ColorSetting>& t);
};

class PaintModePanel : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> buttons;
    float btnOpacity = 1;
    engine::Ref<ColorSetting> colorSettings;

    void onEnable() override;
    // Shows a button per palette entry in its colour, hides the rest.
    void ShowPalette();

    static void describe(engine::TypeBuilder<PaintModePanel>& t);
};

} // namespace game
