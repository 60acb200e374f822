#pragma once
// The garage's screen modes, held by GarageController2 and shown by GarageGUIController.

namespace game {

enum class Mode {
    carMode = 0,
    tuningMode = 1,
    paintMode = 2,
    configMode = 3,
    selectTuneMode = 4,
    manualRotateMode = 5,
    buyMode = 6,
};

} // namespace game
