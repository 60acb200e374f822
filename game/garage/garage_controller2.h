#pragma once
// The garage: one car at a time on the turntable, paging through the car list, buying and
// selecting cars, the tuning, paint and performance screens, the camera views and the way on
// to the race. Sits on "MAIN2" (tagged "MAIN") beside GarageGUIController and the wallet.
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/garage/garage_mode.h"

#include <string>
#include <vector>

namespace engine {
class AudioSource;
}

namespace game {

class GarageGUIController;
class PlayerMoneyComponent;
class Podium;

class GarageController2 : public engine::Component {
public:
    // Scene data.
    std::vector<std::string> carsPrefabName;      // "Garage/" + name; the race's list in the same order
    engine::Ref<Podium> podium;
    engine::Ref<engine::Transform> cam;
    std::vector<engine::Ref<engine::Transform>> camPoint;  // views 1 to 5
    engine::Ref<engine::GameObject> menuGui;
    engine::Ref<engine::GameObject> garageGui;
    engine::Ref<engine::Transform> carsParent;
    std::vector<int> realCarIndexesForGift;
    std::string nextScene;
    std::string tutorialScene;
    // Run time.
    engine::Ref<GarageGUIController> garageGuiCtrl;
    engine::Ref<PlayerMoneyComponent> playerMoney;
    engine::Ref<engine::AudioSource> soundPlayer;
    engine::Ref<engine::Transform> tuneCam;
    engine::Vec3 podiumRotation{0};
    bool camViewTune = false;
    Mode mode = Mode::carMode;
    engine::Ref<engine::Transform> podiumTransform;
    engine::Vec3 podiumEulerAnglesV3{0}, camEulerAnglesV3{0};
    int curCarIndex = 0;
    int selCarIndex = 0;
    engine::Ref<engine::GameObject> curCar;
    std::vector<engine::Ref<engine::GameObject>> cars;

    void awake() override;
    void start() override;
    void update() override;

    void ShowCar();
    void CamView(int num);
    bool GiftCar();
    void AddPlayerMoney(int money);
    int GetPlayerMoney() const;
    void FreeCoinsReward();

    void OnBtnPrev();
    void OnBtnNext();
    void OnBtnSelectCar();
    void OnBtnSelectTune();
    void OnBtnPaintMode();
    void OnBtnTuningMode();
    void OnBtnConfigMode();
    void OnBtnBack();
    void OnBtnManualRotate();
    void OnBtnFrwd();
    void OnBtnBuyCar();
    void OnBtnPlayerAcceptBuyCar();
    void OnBtnFreeMoney();
    void CamViewTuneDisable();
    void LoadNextLevel();

    // The price text: digits, with one space before the last three from 1000 on.
    static std::string PriceText(int price);
    // What makes a garage car unusable (no CarLocked, a record index that is not its identity),
    // as "field: what is wrong"; "" when it is sound.
    static std::string TemplateFault(const engine::GameObject& car);

    static void describe(engine::TypeBuilder<GarageController2>& t);

private:
    void PlayClick();
    void CheckCarLock();
    void Page(int step);
    void SwitchTo(Mode m);
    void StoreSelection();
    void ReportSelection();
    // The instance of car slot `index`, created (inactive) on first use; null when its template
    // does not load or is not sound (logged once).
    engine::GameObject* Instance(int index);
    std::vector<bool> unsound_;                  // slots whose template failed
};

} // namespace game
