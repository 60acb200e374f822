#include "game/garage/config_bar.h"

#include "engine/scene/registry.h"
#include "engine/ui/canvas.h"

namespace game {

namespace {
float share(float width, int value) { return width * float(value) * 0.01f; }
}

void ConfigBar::start() { TakeWidth(); }

// The bars sit on a panel that is hidden when the first car's values arrive, so this bar's
// first frame may come after them: the width is taken from the rectangle's data on first use
// instead of drawing those values against a width of 0.
void ConfigBar::TakeWidth() {
    if (width > 0) return;
    if (auto* rect = gameObject().getComponent<engine::RectTransform>()) width = rect->sizeDelta.x;
}

void ConfigBar::SetMaxValue(int value) {
    TakeWidth();
    maxValue = value;
    if (auto* img = maxValueImg.get()) img->anchoredPosition.x = share(width, value);
}

void ConfigBar::SetCurValue(int value) {
    TakeWidth();
    curValue = value;
    if (auto* img = curValueImg.get()) img->sizeDelta.x = share(width, value);
}

void ConfigBar::SetNxtValue(int value) {
    TakeWidth();
    nxtValue = value;
    if (auto* img = nxtValueImg.get()) img->sizeDelta.x = share(width, value);
}

void ConfigBar::describe(engine::TypeBuilder<ConfigBar>& t) {
    t.field("maxValue", &ConfigBar::maxValue)
        .field("curValue", &ConfigBar::curValue)
        .field("nxtValue", &ConfigBar::nxtValue)
        .field("maxValueImg", &ConfigBar::maxValueImg)
        .field("curValueImg", &ConfigBar::curValueImg)
        .field("nxtValueImg", &ConfigBar::nxtValueImg);
}

ENGINE_COMPONENT(ConfigBar)

} // namespace game
