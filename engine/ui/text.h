#pragma once
// A text label: UTF-8 text drawn with the game's font inside its rectangle.
// fontSize is in canvas units; the UI system scales it with the canvas.
#include "engine/render/frame.h"
#include "engine/scene/component.h"

#include <string>

namespace engine {

class Text : public Component {
public:
    std::string text;
    float fontSize = 28;
    Color color{1, 1, 1, 1};
    TextAlign alignment = TextAlign::MiddleCenter;   // "UpperLeft" .. "LowerRight" in data
    bool bold = false;

    ~Text() override;
    static void describe(TypeBuilder<Text>& t);
};

} // namespace engine
