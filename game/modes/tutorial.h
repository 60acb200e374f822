#pragma once
// The guided first run. First cut: it answers the calls of the input and the race controller;
// the steps, hints and rewards come with the tutorial itself.
#include "engine/scene/component.h"

namespace game {

class Tutorial : public engine::Component {
public:
    bool finishedShown = false;  // the closing screen of a crash ending is up

    void AccelPressed() {}
    void BrakePressed() {}
    void SteerRotate() {}
    // The closing screen after the run ended in a crash.
    void ShowFinished() { finishedShown = true; }

    static void describe(engine::TypeBuilder<Tutorial>& t);
};

} // namespace game
