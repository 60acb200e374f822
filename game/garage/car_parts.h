#pragma once
// Tuning parts: a car's categories (front bumper, bonnet, wheels, rear bumper) with their parts,
// the part models the tuning controller shows and hides with the message "OnBtnPart", and the
// scene's wheel store that wheel sets borrow their models from.
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

#include <vector>

namespace game {

class ColorSetting;

enum class CarPartCategories { BumperFront = 0, Bonnet = 1, Wheels = 2, BumperRear = 3, LowRider = 4 };

class CommonPart : public engine::Component {
public:
    CarPartCategories carPartCategoryName = CarPartCategories::BumperFront;
    int carPartIndex = 0;     // index within its category, 0, 1, ... in list order
    bool tuneLocked = false;  // must be bought before it can be installed
    bool installed = false;   // run time
    int tunePrice = 0;

    static void describe(engine::TypeBuilder<CommonPart>& t);
};

class CarPartCategory : public engine::Component {
public:
    CarPartCategories carPartCategoryName = CarPartCategories::BumperFront;
    int carPartCategoryIndex = 0;          // position in the tuning text
    std::vector<engine::Ref<CommonPart>> parts;  // in browsing order

    static void describe(engine::TypeBuilder<CarPartCategory>& t);
};

// The shared wheel models of a scene, borrowed by index by the wheel sets of every car.
class WheelsStore : public engine::Component {
public:
    static engine::Ref<WheelsStore> Instance;
    std::vector<engine::Ref<engine::Transform>> wheels;

    void awake() override;
    void onDestroy() override;

    static void describe(engine::TypeBuilder<WheelsStore>& t);
};

// A part's models by slot: shown, painted in the car colour and put on their attachment points
// when the part is shown; hidden otherwise. A wheel set takes its models from the wheel store.
class OriginalPart : public engine::Component {
public:
    bool isWheel = false;
    std::vector<int> partNumInStore;                          // wheel set: store index per slot
    std::vector<engine::Ref<engine::Transform>> originalPart; // models by slot
    engine::Ref<ColorSetting> colorSetting;
    bool colorable = false;
    bool dontScaledToAttachPoint = false;
    std::vector<engine::Ref<engine::Transform>> attachmentPoint;

    void OnBtnPart(bool selected);
    void PaintDetails();

    static void describe(engine::TypeBuilder<OriginalPart>& t);

private:
    void EnablePart(engine::Transform& model, bool selected, size_t n);
    void PaintDetail(engine::GameObject& prt);
    void Attachment(size_t i);
};

} // namespace game
