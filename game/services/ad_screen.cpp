/*
 * Runs one ad card from Show to a single call of the done callback. Show stores the setup, resets
 * the clock and flags and fills in the texts; update then advances the clock, and refresh derives
 * the visible buttons and the status line from it. The button handlers test the time conditions
 * again themselves and end in finish, which reports the outcome. A plain ad waits for its close
 * time, while a rewarded one offers only skipping until the reward time is reached.
 */
#include "game/services/ad_screen.h"

#include "engine/audio/audio_source.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/text_format.h"
#include "game/services/house_ads.h"

#include <cmath>

namespace game {

namespace {

void setText(const engine::Ref<engine::GameObject>& object, const std::string& value) {
    if (engine::GameObject* o = object.get())
        if (auto* t = o->getComponentInChildren<engine::Text>(true)) t->text = value;
}

// refresh calls this every frame, so setActive is reached only on a real change.
void setShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.get())
        if (o->activeSelf() != shown) o->setActive(shown);
}

// Replaces the first {0} only; a pattern without one comes back unchanged.
std::string fill(const std::string& pattern, const std::string& value) {
    std::string out = pattern;
    const size_t at = out.find("{0}");
    if (at != std::string::npos) out.replace(at, 3, value);
    return out;
}

} // namespace

void AdScreenTexts::describe(engine::TypeBuilder<AdScreenTexts>& t) {
    t.field("badge", &AdScreenTexts::badge)
        .field("closeIn", &AdScreenTexts::closeIn)
        .field("close", &AdScreenTexts::close)
        .field("skip", &AdScreenTexts::skip)
        .field("rewardIn", &AdScreenTexts::rewardIn)
        .field("rewardEarned", &AdScreenTexts::rewardEarned)
        .field("rewardLost", &AdScreenTexts::rewardLost)
        .field("skipLoses", &AdScreenTexts::skipLoses);
}

void AdScreen::Show(const HouseAdCreative& creative, const Setup& setup, std::function<void(const AdOutcome&)> done) {
    setup_ = setup;
    done_ = std::move(done);
    elapsed_ = 0;
    rewardReached_ = false;
    rewardPaid_ = false;
    finished_ = false;
    // Each text falls back on its own, so a creative with only some Russian texts shows the
    // default ones for the rest.
    setText(headline, setup.russian && !creative.headlineRu.empty() ? creative.headlineRu : creative.headline);
    setText(body, setup.russian && !creative.bodyRu.empty() ? creative.bodyRu : creative.body);
    setText(openButton, setup.russian && !creative.actionRu.empty() ? creative.actionRu : creative.action);
    setText(badge, texts().badge);
    setText(closeButton, texts().close);
    setText(skipButton, texts().skip);
    if (engine::GameObject* c = card.get())
        if (auto* image = c->getComponent<engine::Image>()) image->color = creative.accent;
    // Sets the buttons and status for the new ad at once, without waiting for the next update.
    refresh();
}

void AdScreen::update() {
    if (finished_) return;
    // Unscaled time keeps the countdown running while game time is slowed or stopped.
    elapsed_ += world().time().unscaledDeltaTime;
    refresh();
}

void AdScreen::refresh() {
    const AdScreenTexts& t = texts();
    if (!setup_.rewarded) {
        const float left = setup_.closeAfterSeconds - elapsed_;
        const bool canClose = left <= 0;
        setShown(closeButton, canClose);
        setShown(openButton, true);
        setShown(skipButton, false);
        // Rounded up, so 3.8 s left reads 4 and the count never shows 0 before the close button
        // appears.
        setText(status, canClose ? "" : fill(t.closeIn, std::to_string(int(std::ceil(left)))));
        return;
    }
    // rewardReached_ latches, so rewardPayable is asked once per Show, at the moment the time is
    // reached, and its answer holds for the rest of the ad. Without that callback the reward
    // counts as payable.
    if (!rewardReached_ && elapsed_ >= setup_.rewardSeconds) {
        rewardReached_ = true;
        rewardPaid_ = !setup_.rewardPayable || setup_.rewardPayable();
    }
    setShown(skipButton, !rewardReached_);
    setShown(closeButton, rewardReached_);
    setShown(openButton, rewardReached_);
    if (!rewardReached_) {
        const int left = int(std::ceil(setup_.rewardSeconds - elapsed_));
        setText(status, fill(t.rewardIn, std::to_string(left)) + "\n" + t.skipLoses);
    } else {
        setText(status, rewardPaid_ ? fill(t.rewardEarned, format::grouped(setup_.rewardAmount)) : t.rewardLost);
    }
}

void AdScreen::clickSound() {
    if (engine::GameObject* player = world().find("SoundPlayer"))
        if (auto* source = player->getComponent<engine::AudioSource>()) source->play();
}

void AdScreen::finish(bool clicked) {
    if (finished_) return;  // a double tap closes once
    finished_ = true;
    AdOutcome outcome;
    // A plain ad counts as watched however early it is left through the open button. A rewarded
    // one counts once its time is reached, whatever rewardPayable answered.
    outcome.watched = !setup_.rewarded || rewardReached_;
    outcome.clicked = clicked;
    // The callback is moved out before it runs, so it may call Show again, which assigns a new
    // done_, without replacing the function being executed.
    if (auto done = std::move(done_)) done(outcome);
}

void AdScreen::OnBtnClose() {
    clickSound();
    if (setup_.rewarded ? rewardReached_ : elapsed_ >= setup_.closeAfterSeconds) finish(false);
}

void AdScreen::OnBtnSkip() {
    clickSound();
    if (setup_.rewarded && !rewardReached_) finish(false);
}

void AdScreen::OnBtnOpen() {
    clickSound();
    // A plain ad can be opened from the start, a rewarded one only after the reward time, so
    // opening it cannot cut the wait short.
    if (!setup_.rewarded || rewardReached_) finish(true);
}

void AdScreen::describe(engine::TypeBuilder<AdScreen>& t) {
    t.field("card", &AdScreen::card)
        .field("badge", &AdScreen::badge)
        .field("headline", &AdScreen::headline)
        .field("body", &AdScreen::body)
        .field("status", &AdScreen::status)
        .field("closeButton", &AdScreen::closeButton)
        .field("skipButton", &AdScreen::skipButton)
        .field("openButton", &AdScreen::openButton)
        .field("textsEn", &AdScreen::textsEn)
        .field("textsRu", &AdScreen::textsRu)
        .method("OnBtnClose", &AdScreen::OnBtnClose)
        .method("OnBtnSkip", &AdScreen::OnBtnSkip)
        .method("OnBtnOpen", &AdScreen::OnBtnOpen);
}

ENGINE_COMPONENT(AdScreen)

} // namespace game
