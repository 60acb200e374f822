// Tuning parts, ride height and paint on the real garage cars, and the race car driven exactly
// as the garage left it.
#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/garage/car_parts.h"
#include "game/garage/color_setting.h"
#include "game/garage/low_rider.h"
#include "game/progress/pref_keys.h"
#include "game/progress/upgrades_xml.h"
#include "tests/game/garage/garage_fixture.h"

namespace game::testing {
namespace {

// Drives the garage through its buttons and reads the effect on the car's models and materials, on
// the controller's installed indices and on the records file. Tests of storage drop the world and
// open it again, so what they see has come from the file and not from memory. A tuning string
// holds one digit per category, and the digit's position is the index that OnBtnCategory and
// installedPartsInt use: 0 front bumper, 1 bonnet, 2 wheels, 3 rear, 7 ride height. child() gives
// null for a missing car or path, so callers that dereference its result rely on the path being
// there.
engine::GameObject* child(engine::GameObject* car, const char* path) {
    engine::Transform* t = car ? car->transform().find(path) : nullptr;
    return t ? &t->gameObject() : nullptr;
}

engine::Color colorOf(engine::GameObject* o) { return o->getComponent<engine::MeshRenderer>()->currentMaterial().color; }

// Colours are floats, so each channel is compared within 1e-4; alpha is left out.
bool same(const engine::Color& a, const engine::Color& b) {
    return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f;
}

// Writes to the file behind the open garage's back, so a test must drop the world and open it
// again before the car shows the record.
void storeRecord(int car, int color, const char* tuning) {
    UpgradesXml xml;
    xml.LoadOrCreate();
    xml.SaveColor(car, color);
    xml.SaveTuning(car, tuning);
}

// car() is asked afresh on each call, because the pointer does not outlive world_.reset().
// modelShown() reads the model's own switch, not its parents', and a model that is missing counts
// as not shown.
class TuningPartsTest : public GarageTest {
protected:
    engine::GameObject* car() { return ctrl->curCar.get(); }
    bool modelShown(const char* name) {
        engine::GameObject* o = child(car(), (std::string("Body/") + name).c_str());
        return o && o->activeSelf();
    }
};

// Each case is a full round trip: the record is fitted on loading, then written back on leaving.
// In "21000000" the 2 picks the bull bar and the 1 the scoop, and the string comes back unchanged.
// In "05000000" the 5 has no bonnet part, so stock is fitted and the saved string has 0 in its
// place.
TEST_F(TuningPartsTest, StoredPartsAreFittedAndAnUnknownIndexFallsBackToStock) {
    struct Case { const char* stored; const char* front; const char* bonnet; const char* fixed; };
    const Case cases[] = {
        {"21000000", "TuneBullBar", "TuneScoop", "21000000"},
        {"05000000", nullptr, nullptr, "00000000"},  // bonnet part 5 is not there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        engine::Prefs::deleteAll();
        open();
        storeRecord(0, 0, c.stored);
        world_.reset();
        open();
        // The null test must come first, since comparing a std::string with a null pointer is
        // undefined. Both models are checked, so a second bumper left showing beside the right one
        // fails too.
        for (const char* m : {"TuneSplitter", "TuneBullBar"}) EXPECT_EQ(modelShown(m), c.front && std::string(m) == c.front) << m;
        for (const char* m : {"TuneScoop", "TuneStripes"}) EXPECT_EQ(modelShown(m), c.bonnet && std::string(m) == c.bonnet) << m;
        ctrl->OnBtnBack();  // saves
        UpgradesXml xml;
        xml.LoadOrCreate();
        EXPECT_EQ(xml.LoadTuning(0), c.fixed);
    }
}

// With three choices, Prev from 0 wraps to 2 and Next from 2 wraps to 0. Browsing changes
// curDetailIndex and the model on show, while installedPartsInt keeps the fitted part, which is
// how Back can drop the unbought diffuser.
TEST_F(TuningPartsTest, BrowsingWrapsALockedPartAsksToBeBoughtAndBackShowsTheFittedOne) {
    open();
    TuningController& t = tuning();
    ctrl->OnBtnTuningMode();
    t.OnBtnCategory(3);  // rear: stock, diffuser, wing
    EXPECT_EQ(ctrl->mode, Mode::selectTuneMode);
    EXPECT_TRUE(shown(gui->lblSelectTune));
    ctrl->OnBtnPrev();
    EXPECT_EQ(t.curDetailIndex, 2);
    EXPECT_TRUE(modelShown("TuneWing"));
    EXPECT_TRUE(shown(gui->btnBuyTune));
    EXPECT_EQ(gui->btnBuyTune->transform().find("Price")->gameObject().getComponent<engine::Text>()->text, "900");
    ctrl->OnBtnNext();
    EXPECT_EQ(t.curDetailIndex, 0);
    ctrl->OnBtnNext();
    EXPECT_TRUE(modelShown("TuneDiffuser"));
    ctrl->OnBtnBack();
    EXPECT_EQ(ctrl->mode, Mode::tuningMode);
    EXPECT_FALSE(modelShown("TuneDiffuser"));
    EXPECT_EQ(t.installedPartsInt[3], 0);
}

// Money runs 2000 - 500 = 1500 for the scoop, then 1500 - 1000 = 500, which is short of the 900
// for the stripes.
TEST_F(TuningPartsTest, BuyingAPartPaysItsPriceOnceAndFitsIt) {
    open();
    ctrl->AddPlayerMoney(2000);
    TuningController& t = tuning();
    ctrl->OnBtnTuningMode();
    t.OnBtnCategory(1);
    ctrl->OnBtnNext();  // the scoop, 500
    t.OnBtnSelectTune();  // locked: fitting it takes buying it
    EXPECT_EQ(t.installedPartsInt[1], 0);
    t.OnBtnBuyTune();
    EXPECT_TRUE(shown(gui->dialogBuyTune));
    t.OnBtnPlayerAcceptBuyTune();
    // The second confirm stands for a double press: the part is already bought, so the money must
    // stay at 1500 and not fall to 1000.
    t.OnBtnPlayerAcceptBuyTune();
    EXPECT_EQ(money(), 1500);
    EXPECT_EQ(t.installedPartsInt[1], 1);
    EXPECT_FALSE(t.ShownPart()->tuneLocked);
    EXPECT_TRUE(shown(gui->lblSelectTune));
    // Too little money for the stripes (900 on a free car).
    ctrl->OnBtnNext();
    ctrl->AddPlayerMoney(-1000);
    t.OnBtnBuyTune();
    EXPECT_TRUE(shown(gui->dialogNoMoney));
    // Confirming although the purchase was refused must be harmless: the confirm may not rely on
    // the dialog having been opened with enough money.
    t.OnBtnPlayerAcceptBuyTune();
    EXPECT_EQ(money(), 500);
    EXPECT_EQ(t.installedPartsInt[1], 1);
}

// The steps are distances below the stock height, not below the previous step, so bodyY is read
// once before browsing and every step is measured from it.
TEST_F(TuningPartsTest, RideHeightLowersTheBodyByItsStepAndLeavesTheWheelsOnTheFloor) {
    open();
    TuningController& t = tuning();
    engine::GameObject* body = child(car(), "Body");
    engine::GameObject* wheel = child(car(), "FrontWheels/WheelFL");
    const float bodyY = body->transform().localPosition().y, wheelY = wheel->transform().localPosition().y;
    const std::vector<float> steps = t.lowRider->height;
    // With fewer steps the loop below would prove little or nothing, and still pass.
    ASSERT_GE(steps.size(), 3u);
    t.OnBtnCategory(TuningController::LOW_RIDE_INDEX);
    for (size_t k = 1; k < steps.size(); ++k) {
        ctrl->OnBtnNext();
        EXPECT_NEAR(body->transform().localPosition().y, bodyY - steps[k], 1e-5);
        EXPECT_NEAR(wheel->transform().localPosition().y, wheelY, 1e-5);
    }
    t.OnBtnSelectTune();
    // The loop ends with the last step on show, so that is the index Select stores, in slot 7 of
    // the tuning.
    EXPECT_EQ(t.installedPartsInt[7], int(steps.size()) - 1);
    // An index outside the steps applies the first.
    t.lowRider->SetHeightIndex(99);
    EXPECT_NEAR(body->transform().localPosition().y, bodyY, 1e-5);
}

// The colour has to reach the hull and a part that was merely being browsed, yet leave the bumpers
// alone. After that it is followed through the paint screen's swatch and the records file to a
// newly loaded car.
TEST_F(TuningPartsTest, PaintGoesOnTheBodyAndTheColourablePartsAndIsRestoredAfterALoad) {
    open();
    TuningController& t = tuning();
    t.OnBtnCategory(1);
    ctrl->OnBtnNext();  // show the scoop (body colour) to see it repainted
    ColorSetting& paint = *t.colorSetting;
    t.OnBtnColor(2);
    EXPECT_TRUE(same(colorOf(child(car(), "Body/Hull")), paint.carColors[2]));
    EXPECT_TRUE(same(colorOf(child(car(), "Body/TuneScoop")), paint.carColors[2]));
    const engine::Color chrome = colorOf(child(car(), "Body/Bumpers"));
    EXPECT_FALSE(same(chrome, paint.carColors[2]));
    // The paint screen's swatches show the palette.
    ctrl->OnBtnBack();
    // Two steps back are needed: the first leaves the bonnet category for the tuning mode, the
    // second leaves the tuning mode, from where paint is entered.
    ctrl->OnBtnBack();
    ctrl->OnBtnPaintMode();
    PaintModePanel* panel = gui->paintModePanel->getComponent<PaintModePanel>();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(same(panel->buttons[2]->getComponent<engine::Image>()->color, paint.carColors[2]));
    ctrl->OnBtnBack();  // stores the colour
    world_.reset();
    open();
    EXPECT_EQ(tuning().carColorInt, 2);
    EXPECT_TRUE(same(colorOf(child(car(), "Body/Hull")), tuning().colorSetting->carColors[2]));
}

// The capture starts after the old world is gone and before the new one loads, so the count covers
// this one load: a second read of the colour that logged again would make it 2.
TEST_F(TuningPartsTest, AColourOutsideThePaletteFallsBackToTheFirstWithOneLine) {
    open();
    storeRecord(0, 42, "00000000");
    world_.reset();
    engine::log::Capture log;
    open();
    EXPECT_EQ(tuning().carColorInt, 0);
    int lines = 0;
    for (const auto& line : log.lines()) lines += line.find("stored colour 42") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1);
}

// The store's rims are shared objects that are moved, not copied: fitting a set makes each rim a
// child of its wheel and hides the wheel's own hub. Set 1 takes rims 0 to 3 in the order of slots,
// front left, front right, rear left, rear right.
TEST_F(TuningPartsTest, AWheelSetBorrowsItsRimsFromTheStoreAndPutsThemOnItsWheels) {
    open();
    TuningController& t = tuning();
    ASSERT_TRUE(WheelsStore::Instance);
    t.OnBtnCategory(TuningController::WHEELS_INDEX);
    ctrl->OnBtnNext();  // set 1: store rims 0-3
    const char* slots[] = {"FrontWheels/WheelFL", "FrontWheels/WheelFR", "RearWheels/WheelRL", "RearWheels/WheelRR"};
    for (int i = 0; i < 4; ++i) {
        engine::Transform* rim = WheelsStore::Instance->wheels[size_t(i)].get();
        EXPECT_TRUE(rim->gameObject().activeSelf());
        EXPECT_EQ(rim->parent(), &child(car(), slots[i])->transform()) << slots[i];
    }
    EXPECT_FALSE(child(car(), "FrontWheels/WheelFL/Hub")->activeSelf());
    ctrl->OnBtnNext();  // set 2 takes rims 4-7; set 1's are put away
    EXPECT_FALSE(WheelsStore::Instance->wheels[0]->gameObject().activeSelf());
    EXPECT_TRUE(WheelsStore::Instance->wheels[4]->gameObject().activeSelf());
}

TEST_F(TuningPartsTest, ACategoryWithAGapInItsPartIndicesIsLeftOut) {
    open();
    TuningController& t = tuning();
    CarPartCategory* front = child(car(), "Tuning/FrontBumper")->getComponent<CarPartCategory>();
    // Entry 1 now claims index 2, so the indices no longer match the positions in the list.
    // Setting the same car again makes the controller read the category anew, and its log line
    // must name both the category and the entry.
    front->parts[1]->carPartIndex = 2;
    engine::log::Capture log;
    t.SetCurrentCar(car()->transform(), 0);
    bool named = false;
    for (const auto& line : log.lines()) named = named || line.find("FrontBumper: CarPartCategory.parts[1]") != std::string::npos;
    EXPECT_TRUE(named);
}

// Built in a bare world without the garage, as SetColor needs just a renderer and the lists. Index
// 2 picks "Textures/C" and also sets carColor to the third colour; index 3 is past the three
// entries and is refused.
TEST_F(TuningPartsTest, TextureModeSwapsTheFirstPartsTexture) {
    engine::World world;
    engine::GameObject* body = world.createGameObject("Body");
    auto* r = body->addComponent<engine::MeshRenderer>();
    engine::GameObject* holder = world.createGameObject("ColorSettings");
    ColorSetting* paint = holder->addComponent<ColorSetting>();
    paint->colorableParts = {engine::Ref<engine::Transform>(&body->transform())};
    paint->carColors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    paint->isColorableTextures = true;
    paint->colorableTextures = {"Textures/A", "Textures/B", "Textures/C"};
    EXPECT_TRUE(paint->SetColor(2));
    EXPECT_EQ(r->currentMaterial().texture, "Textures/C");
    EXPECT_TRUE(same(paint->carColor, {0, 0, 1, 1}));
    EXPECT_FALSE(paint->SetColor(3));
}

// The race's car carries what the garage stored: parts, rims on its wheels, height and colour.
TEST_F(TuningPartsTest, TheRaceCarIsTunedAsTheGarageLeftIt) {
    open();
    // Reads as wheel set 1, rear part 2 (the wing) and ride height 3, with paint 2 and the other
    // categories at stock.
    storeRecord(0, 2, "00120003");
    // Taken as a copy, because the colour setting goes with the garage world on the next line.
    const engine::Color red = tuning().colorSetting->carColors[2];
    world_.reset();
    engine::Prefs::setInt(prefkeys::GameMode, 1);
    engine::Prefs::setInt(prefkeys::SelectedCarIndex, 0);
    engine::Prefs::setInt(prefkeys::SelectedRealCarIndex, 0);
    engine::World race;
    ASSERT_TRUE(race.loadSceneNow("universal4"));
    race.frame(kGarageFrame);
    engine::GameObject* driven = race.findWithTag("Player");
    ASSERT_TRUE(driven);
    EXPECT_TRUE(child(driven, "Body/TuneWing")->activeSelf());
    EXPECT_FALSE(child(driven, "Body/TuneDiffuser")->activeSelf());
    EXPECT_TRUE(same(colorOf(child(driven, "Body/Hull")), red));
    EXPECT_TRUE(same(colorOf(child(driven, "Body/TuneWing")), red));
    const LowRider* rider = driven->getComponentInChildren<LowRider>();
    // The expected value takes the body's stock height as 0, so step 3 alone gives its y.
    EXPECT_NEAR(child(driven, "Body")->transform().localPosition().y, -rider->height[3], 1e-5);
    engine::Transform* rim = WheelsStore::Instance->wheels[0].get();
    EXPECT_TRUE(rim->isChildOf(&driven->transform()));
    // The rim turns with its wheel as the car drives.
    for (int i = 0; i < 30; ++i) race.frame(kGarageFrame);
    // World positions are compared: a rim that was placed at the wheel but not attached to it
    // would be left behind by any movement.
    EXPECT_NEAR(glm::distance(rim->position(), child(driven, "FrontWheels/WheelFL")->transform().position()), 0, 1e-3);
}

} // namespace
} // namespace game::testing
