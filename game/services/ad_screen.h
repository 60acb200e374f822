#pragma once
// The full-screen house ad, drawn with the game's UI over everything else (its canvas sorts
// last, and a backdrop button takes every press, so nothing beneath can be pressed).
//   interstitial   the close button shows after a short wait; "open" leads to the promoted
//                  car, mode or road inside the game
//   reward video   a countdown to the reward with a skip button that forfeits it; at the end
//                  the close button and "open" show, with a line that says whether the reward
//                  was paid or lost (no garage to pay it into)
// Waits run in real time, so an ad over a frozen race still counts down.
#include "engine/render/frame.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

#include <functional>
#include <string>

namespace game {

struct HouseAdCreative;

// The screen's fixed texts in one language; "{0}" stands for a number.
struct AdScreenTexts {
    std::string badge = "AD";
    std::string closeIn = "Close in {0}";
    std::string close = "CLOSE";
    std::string skip = "SKIP";
    std::string rewardIn = "Reward in {0} s";
    std::string rewardEarned = "Reward: {0} coins";
    std::string rewardLost = "Reward lost: rewards are paid in the garage";
    std::string skipLoses = "Skipping forfeits the reward";
    static void describe(engine::TypeBuilder<AdScreenTexts>& t);
};

struct AdOutcome {
    bool watched = false;  // the reward video ran to its end (interstitials: always true)
    bool clicked = false;  // "open" was pressed
};

class AdScreen : public engine::Component {
public:
    engine::Ref<engine::GameObject> card;        // Image tinted with the creative's accent
    engine::Ref<engine::GameObject> badge;       // Text
    engine::Ref<engine::GameObject> headline;    // Text
    engine::Ref<engine::GameObject> body;        // Text
    engine::Ref<engine::GameObject> status;      // Text: countdown, reward paid or lost
    engine::Ref<engine::GameObject> closeButton;
    engine::Ref<engine::GameObject> skipButton;
    engine::Ref<engine::GameObject> openButton;  // with a Text child for its caption
    AdScreenTexts textsEn;
    AdScreenTexts textsRu;

    struct Setup {
        bool rewarded = false;
        bool russian = false;
        float closeAfterSeconds = 3;
        float rewardSeconds = 15;
        int rewardAmount = 1000;
        std::function<bool()> rewardPayable;  // asked when the video ends
    };
    // Fills the screen for one showing; `done` is called once, when the ad closes.
    void Show(const HouseAdCreative& creative, const Setup& setup, std::function<void(const AdOutcome&)> done);

    bool rewarded() const { return setup_.rewarded; }
    bool finished() const { return finished_; }
    float elapsed() const { return elapsed_; }
    bool rewardReached() const { return rewardReached_; }

    void update() override;

    void OnBtnClose();
    void OnBtnSkip();
    void OnBtnOpen();

    static void describe(engine::TypeBuilder<AdScreen>& t);

private:
    const AdScreenTexts& texts() const { return setup_.russian ? textsRu : textsEn; }
    void refresh();
    void finish(bool clicked);
    void clickSound();

    Setup setup_;
    std::function<void(const AdOutcome&)> done_;
    float elapsed_ = 0;
    bool rewardReached_ = false;
    bool rewardPaid_ = false;
    bool finished_ = false;
};

} // namespace game
