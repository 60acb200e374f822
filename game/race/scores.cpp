/*
 * Adds up one run's points frame by frame and turns its totals into money when the run ends. start
 * reads the run's mode, level and direction, and update does nothing until SetPlayer has supplied
 * a car. update stores the speed in km/h, which CloseOvertake reads to decide whether a pass
 * counts, and the two share the combo flag and its countdown. PlayerCrashed closes the run: it
 * fills the panel, pays the wallet, then compares the score with the best loaded in start. After
 * that neither update nor CloseOvertake adds points.
 */
#include "game/race/scores.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/ui/text.h"
#include "game/core/text_format.h"
#include "game/progress/player_money_component.h"
#include "game/progress/scores_xml_component.h"
#include "game/race/game_controller2.h"
#include "game/race/gui_controller.h"
#include "game/race/player_car.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace game {

namespace {

const engine::Color kYellow{1, 0.92f, 0.016f, 1};
const engine::Color kGreen{0, 1, 0, 1};

void setLabel(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.get()) t->text = text;
}

// The money of a run as a wallet amount: the floor, held inside the int range (NaN pays 0).
int cashFromSum(float sum) {
    // A double holds both int limits exactly, so the comparisons below are exact. They must come
    // before the cast, which is undefined for a value outside the int range.
    const double f = std::floor(static_cast<double>(sum));
    if (std::isnan(f)) return 0;
    if (f <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (f >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(f);
}

} // namespace

engine::Ref<Scores> Scores::Instance;

void Scores::awake() {
    Instance.reset(this);
    scoresXml = gameObject().getComponent<ScoresXmlComponent>();
}

void Scores::onDestroy() {
    // Another Scores may have taken the slot in its own awake, so only the current holder clears
    // it.
    if (Instance.get() == this) Instance.reset();
}

void Scores::start() {
    if (engine::GameObject* main = world().findWithTag("MAIN")) {
        gameCtrl = main->getComponent<GameController2>();
        guiCtrl = main->getComponent<GUIController>();
    }
    if (GameController2* ctrl = gameCtrl.get()) {
        gameLane = ctrl->curGameDirection;
        gameMode = ctrl->curGameMode;
        gameLevel = ctrl->curGameLevel;
    } else {
        engine::log::warning("SCORES", "no race controller on MAIN; scoring as FreeRide, level 0, direction 0");
        gameMode = 1;
    }
    highscore = scoresXml ? scoresXml->LoadScore(gameLevel, gameMode, gameLane) : 0.0f;
    // Mode 0 keeps close passes from scoring; speed and lane points still add up in update.
    tutorialMode = gameMode == 0;
}

void Scores::SetPlayer(engine::Transform& _playerCar) {
    playerCar = _playerCar.gameObject().getComponent<PlayerCar>();
    const int price = playerCar ? playerCar->carPrice : 0;
    // Grows linearly with the price: 0 gives 1.0, 150000 gives 1.25 and 300000 gives 1.5, with no
    // upper limit.
    tierRate = static_cast<float>(price) / 300000.0f * 0.5f + 1.0f;
}

void Scores::update() {
    PlayerCar* car = playerCar.get();
    // Returning here also freezes the combo countdown at the end of this method, so a combo can
    // outlast a suspension.
    if (stopScore || runOver_ || !car) return;
    GUIController* gui = guiCtrl.get();
    const float dt = world().deltaTime();

    carSpeed = car->carSpeed * 3.6f;
    textColor = kYellow;

    // High speed. The label is hidden and, when still fast, shown again every second frame.
    const bool highSpeedWasSent = sendHighSpeed;
    sendHighSpeed = !sendHighSpeed;
    if (!highSpeedWasSent && gui) gui->ShowHighSpeed(false, "");
    // Exactly 85 still earns the lower rate. With tierRate 1, 100 km/h brings 100 × 0.12 = 12
    // points a second and 80 km/h brings 80 × 0.06 = 4.8.
    if (carSpeed > kHighSpeed) {
        score += tierRate * (dt * carSpeed * 0.12f);
        textColor = kGreen;
        curHighSpeed += dt;
        sumHighSpeed += dt;
        if (sendHighSpeed && gui) gui->ShowHighSpeed(true, format::oneDecimal(curHighSpeed));
    } else {
        curHighSpeed = 0;
        if (carSpeed > kMinSpeed)
            score += tierRate * (dt * carSpeed * 0.06f);
        else
            isComboOvertake = false;
    }

    // Oncoming lane: which half carries oncoming traffic depends on the direction.
    if (carSpeed > kMinSpeed) {
        // Lane points do not depend on the speed and come on top of the speed points: at 100 km/h
        // with tierRate 1 the oncoming lane makes 12 + 10 = 22 a second. An x of exactly 0 is not
        // oncoming in directions 1 and 3.
        bool oncoming = false;
        bool counted = true;
        switch (gameLane) {
        case 1: oncoming = car->GetPositionX() < 0; break;
        case 2: oncoming = true; break;
        case 3: oncoming = car->GetPositionX() > 0; break;
        default: counted = false; break;  // no oncoming traffic: nothing to show or reset
        }
        if (oncoming) {
            score += dt * 10.0f * tierRate;
            textColor = kGreen;
            curOpposingLane += dt;
            sumOpposingLane += dt;
            if (gui) gui->ShowOpposingLane(true, format::oneDecimal(curOpposingLane));
        } else if (counted) {
            curOpposingLane = 0;
            if (gui) gui->ShowOpposingLane(false, "");
        }
    } else {
        curOpposingLane = 0;
        if (gui) gui->ShowOpposingLane(false, "");
    }

    const bool scoreWasSent = sendScore;
    sendScore = !sendScore;
    if (!scoreWasSent && gui) gui->ShowScore(format::whole(score), textColor);

    bonusOvertakeCountdown -= dt;
    if (bonusOvertakeCountdown < 0) isComboOvertake = false;
}

engine::Task Scores::CloseOvertake() {
    if (tutorialMode) {
        co_await engine::NextFrame{};
        co_return;
    }
    // The conditions are tested after the wait, so a pass pays nothing if the car has crashed or
    // slowed to 60 km/h by then.
    co_await engine::WaitForSeconds{0.1f};
    // Passes while scoring is suspended or over would change a panel that is already filled.
    PlayerCar* car = playerCar.get();
    if (!(carSpeed > kMinSpeed) || !car || car->crashed || stopScore || runOver_) co_return;
    if (isComboOvertake) {
        // With the default overtakeScore a combo pays 100, 200, 300 and so on; the tenth pass
        // reaches 1000 and later ones stay there.
        if (bonusOvertakeScore < kMaxOvertakeScore) bonusOvertakeScore += 100;
    } else {
        bonusOvertakeScore = overtakeScore;
        isComboOvertake = true;
    }
    score += static_cast<float>(bonusOvertakeScore);
    if (GUIController* gui = guiCtrl.get())
        gui->ShowFloatingMessageAt("+" + std::to_string(bonusOvertakeScore), closePassAt + engine::Vec3(0, 1.8f, 0));
    bonusOvertakeCountdown = kComboSeconds;
    totalOvertakes += 1;
}

void Scores::PlayerCrashed() {
    if (runOver_) return;
    // Raised before anything is paid, so a second call returns above and the wallet is credited
    // once.
    runOver_ = true;
    stopScore = true;

    PlayerCar* car = playerCar.get();
    const float distance = car ? car->GetTotalDistance() : 0.0f;

    // Each money line is rounded for the panel; the total is the floor of the unrounded sum,
    // summed in single precision in this order, so the lines need not add up to it.
    const float distanceCash = distance * distancePrice;
    const float highSpeedCash = sumHighSpeed * static_cast<float>(highSpeedPrice);
    const float opposingLaneCash = sumOpposingLane * static_cast<float>(opposingLanePrice);
    // Multiplied in 64 bits, because the product of two ints can overflow an int.
    const int64_t overtakesCash = int64_t{totalOvertakes} * int64_t{overtakesPrice};
    float sum = distanceCash + highSpeedCash;
    sum = sum + opposingLaneCash;
    sum = sum + static_cast<float>(overtakesCash);
    // With the default prices, 1000 m, 10.5 s fast, 4.25 s oncoming and 3 passes give 250 + 126 +
    // 106.25 + 75 = 557.25, paid as 557.
    totalCash = cashFromSum(sum);

    if (GUIController* gui = guiCtrl.get()) {
        setLabel(gui->yourScores, format::whole(score));
        setLabel(gui->totalDistance, format::whole(distance));
        setLabel(gui->totalHighSpeed, format::oneDecimal(sumHighSpeed));
        setLabel(gui->totalOpposingLane, format::oneDecimal(sumOpposingLane));
        setLabel(gui->totalOvertakes, std::to_string(totalOvertakes));
        setLabel(gui->cashDistance, format::whole(distanceCash));
        setLabel(gui->cashHighSpeed, format::whole(highSpeedCash));
        setLabel(gui->cashOpposingLane, format::whole(opposingLaneCash));
        setLabel(gui->cashOvertakes, format::whole(static_cast<double>(overtakesCash)));
        setLabel(gui->yourCash, format::whole(totalCash));
    }

    engine::GameObject* main = world().findWithTag("MAIN");
    if (PlayerMoneyComponent* wallet = main ? main->getComponent<PlayerMoneyComponent>() : nullptr)
        wallet->AddPlayerMoney(totalCash);
    else
        engine::log::error("SCORES", "no wallet on MAIN; the run's " + std::to_string(totalCash) + " is not paid");

    // Equalling the old best does not count as a new one.
    const bool newBest = highscore < score;
    if (newBest && scoresXml) scoresXml->SaveScore(gameLevel, gameMode, gameLane, score);
    if (GUIController* gui = guiCtrl.get())
        if (engine::GameObject* label = gui->highscoreLabel.get()) label->setActive(newBest);
}

void Scores::CalcDestroyedTraffic() { destroyedTraffic += 1; }

void Scores::describe(engine::TypeBuilder<Scores>& t) {
    // The run's state is all set here; only stopScore is open to scene data.
    t.field("stopScore", &Scores::stopScore)
        .method("CloseOvertake", &Scores::CloseOvertake)
        .method("PlayerCrashed", &Scores::PlayerCrashed)
        .method("CalcDestroyedTraffic", &Scores::CalcDestroyedTraffic);
}

ENGINE_COMPONENT(Scores)

} // namespace game
