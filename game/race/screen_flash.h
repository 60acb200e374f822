#pragma once
// A full-screen image that flashes when shown and fades out on its own (the crash's impact).
#include "engine/scene/component.h"

namespace game {

class ScreenFlash : public engine::Component {
public:
    float duration = 0.35f;   // seconds from full to gone
    float startAlpha = 0.85f;

    void onEnable() override;
    void update() override;

    static void describe(engine::TypeBuilder<ScreenFlash>& t);

private:
    float age_ = 0;
    void apply(float alpha);
};

} // namespace game
