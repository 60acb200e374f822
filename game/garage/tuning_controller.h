#pragma once
// The hub of a car's garage state: takes the car the garage shows or the race drives, finds its
// tuning root (the direct child tagged "Tuning"), loads the car's record from the upgrade
// records (performance values and upgrade counts; installed parts and colour are carried
// along for the part and paint side) and, in the garage, prices and sells upgrades. One
// instance per scene: the garage's (isGarage) and the race's, which only loads.
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

#include <string>
#include <vector>

namespace game {

class CarPartCategory;
class ColorSetting;
class CommonPart;
class GarageController2;
class LowRider;
class GarageGUIController;
class Upgrades;
class UpgradesXmlComponent;

class TuningController : public engine::Component {
public:
    static engine::Ref<TuningController> Instance;

    static constexpr int BONNET_INDEX = 1;
    static constexpr int WHEELS_INDEX = 2;
    static constexpr int LOW_RIDE_INDEX = 7;
    static constexpr int SPEED_INDEX = 0;
    static constexpr int BRAKING_INDEX = 1;
    static constexpr int HANDLING_INDEX = 2;

    bool isGarage = false;
    std::vector<engine::Ref<engine::GameObject>> wheels;
    engine::Ref<UpgradesXmlComponent> upgradesXml;
    engine::Ref<ColorSetting> colorSetting;
    engine::Ref<LowRider> lowRider;
    engine::Ref<CarPartCategory> curPartCategory;
    engine::Ref<Upgrades> upgrades;
    int carColorInt = 0;
    int realCarIndex = 0;
    bool initComplete = false;
    bool needUpdate = false;
    int curPartIndex = -1;
    int curDetailIndex = -1;
    std::string installedPartsStr;
    std::vector<int> installedPartsInt;
    std::string installedUpgradesStr;
    std::vector<int> installedUpgradesInt;
    engine::Ref<engine::Transform> curCar;
    engine::Ref<engine::Transform> curCarTuning;
    int priceSpeed = 0, priceBraking = 0, priceHandling = 0;
    engine::Ref<GarageGUIController> garageGUICtrl;
    engine::Ref<GarageController2> garageCtrl;

    void awake() override;
    void onDestroy() override;

    // Garage hand-over: stores the previous car's state, then loads this one's.
    void SetCurrentCar(engine::Transform& car, int _realCarIndex);
    // Race hand-over: loads the selected car's state and hands the values to its PlayerCar.
    void SetCurrentCarGame(engine::Transform& currentCar);
    void LoadConfig();
    void SaveConfig();

    // Upgrade side.
    void LoadUpgrades();
    void CheckForUpgrades();
    void OnBtnUpgradeAcceleration();
    void OnBtnUpgradeBraking();
    void OnBtnUpgradeHandling();
    void OnBtnAcceptUpgradeAcceleration();
    void OnBtnAcceptUpgradeBraking();
    void OnBtnAcceptUpgradeHandling();
    void SaveUpgrades();
    // The price unit of the shown car: floor(|carPrice| × 0.05).
    int PriceUnit() const;

    // Part choice.
    void OnBtnTune(int tuneIndex);
    // A category button of the tuning screen: enters the part choice on that category (7: height).
    void OnBtnCategory(int tuneIndex);
    void NextTune();
    void PrevTune();
    void ResetDetail();
    void HideShowDetail(bool loadConfig);
    void OnBtnSelectTune();
    void OnBtnBuyTune();
    void OnBtnPlayerAcceptBuyTune();
    // The part of the current category on display, or null.
    CommonPart* ShownPart() const;

    // Paint.
    void OnBtnColor(int num);

    static void describe(engine::TypeBuilder<TuningController>& t);

private:
    void LoadTuning();
    void LoadColor();
    void StepTune(int step);
    void InstallShown();
    std::string CarName() const;
    std::vector<engine::Ref<CarPartCategory>> categories_;  // the sound categories below the root
    // The three upgrade values share one flow; `which` is SPEED_INDEX, BRAKING_INDEX or HANDLING_INDEX.
    void AskUpgrade(int which);
    void AcceptUpgrade(int which);
    void PlayClick();
};

} // namespace game
