/*
 * Plays the game's own ads behind the interfaces of two ad services. A load rolls the dice for
 * whether an ad comes and how long it takes, waits in a queue, and then marks a placement or slot
 * as ready; a show passes it to the stage, which puts up one AdScreen and calls back when that
 * closes. Start-up, loads and failure reports run from the queues, so nothing moves on unless they
 * are ticked. Listeners are held as raw pointers and must outlive the calls queued for them.
 */
#include "game/services/house_ads.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/resources_text.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/storage/files.h"
#include "engine/storage/prefs.h"
#include "game/localisation/localizator.h"
#include "game/progress/pref_keys.h"

#include <algorithm>

namespace game {

namespace {
constexpr const char* kTag = "HOUSEADS";
}

const char* ToString(ShowCompletionState state) {
    switch (state) {
        case ShowCompletionState::Completed: return "COMPLETED";
        case ShowCompletionState::Skipped: return "SKIPPED";
        default: return "UNKNOWN";
    }
}

// --- settings ----------------------------------------------------------------------------------

void HouseAdCreative::describe(engine::TypeBuilder<HouseAdCreative>& t) {
    t.field("headline", &HouseAdCreative::headline)
        .field("headlineRu", &HouseAdCreative::headlineRu)
        .field("body", &HouseAdCreative::body)
        .field("bodyRu", &HouseAdCreative::bodyRu)
        .field("action", &HouseAdCreative::action)
        .field("actionRu", &HouseAdCreative::actionRu)
        .field("accent", &HouseAdCreative::accent)
        .field("scene", &HouseAdCreative::scene)
        .field("key", &HouseAdCreative::key)
        .field("value", &HouseAdCreative::value);
}

void HouseAdNetwork::describe(engine::TypeBuilder<HouseAdNetwork>& t) {
    t.field("fillRate", &HouseAdNetwork::fillRate)
        .field("initSeconds", &HouseAdNetwork::initSeconds)
        .field("loadSeconds", &HouseAdNetwork::loadSeconds)
        .field("closeAfterSeconds", &HouseAdNetwork::closeAfterSeconds)
        .field("rewardSeconds", &HouseAdNetwork::rewardSeconds)
        .field("rewardAmount", &HouseAdNetwork::rewardAmount)
        .field("seed", &HouseAdNetwork::seed)
        .field("screenTemplate", &HouseAdNetwork::screenTemplate)
        .field("rewardedPlacements", &HouseAdNetwork::rewardedPlacements)
        .field("creatives", &HouseAdNetwork::creatives);
}

ENGINE_COMPONENT(HouseAdNetwork)

// --- the stage ---------------------------------------------------------------------------------

// The scene's own seed; else, in a run that asked to repeat exactly (--seed, a test), one made
// from the run's seed, so its ads come and fail the same way each time (without taking a draw
// from the game's random source, which the traffic of a seeded run relies on); else a new one.
uint32_t HouseAdStage::DiceSeed(int seed) {
    if (seed != 0) return uint32_t(seed);
    // The product wraps at 64 bits and its upper half is kept, which spreads neighbouring run
    // seeds apart: run seed 1 gives 0x9E3779B9 and run seed 2 gives 0x3C6EF372.
    if (const auto run = engine::Random::runSeed()) return uint32_t((*run * 0x9E3779B97F4A7C15ULL) >> 32);
    return std::random_device{}();
}

HouseAdStage::HouseAdStage(const HouseAdNetwork& settings, engine::GameObject& host)
    : host_(&host), dice_(DiceSeed(settings.seed)) {
    // Copy the data fields only (a component is not copyable as a whole).
    settings_.fillRate = std::clamp(settings.fillRate, 0.0f, 1.0f);
    // Negative times become 0, which for a queued call means the next tick. The values are copies,
    // so later changes to the component do not reach the stage.
    settings_.initSeconds = std::max(0.0f, settings.initSeconds);
    settings_.loadSeconds = std::max(0.0f, settings.loadSeconds);
    settings_.closeAfterSeconds = std::max(0.0f, settings.closeAfterSeconds);
    settings_.rewardSeconds = std::max(0.0f, settings.rewardSeconds);
    settings_.rewardAmount = settings.rewardAmount;
    settings_.seed = settings.seed;
    settings_.screenTemplate = settings.screenTemplate;
    settings_.rewardedPlacements = settings.rewardedPlacements;
    settings_.creatives = settings.creatives;
    if (settings_.creatives.empty()) engine::log::warning(kTag, "no creatives: every show fails");
}

// An open screen's callback points back at this stage, so the screen goes when the stage does.
HouseAdStage::~HouseAdStage() {
    if (AdScreen* screen = screen_.get()) screen->world().destroy(&screen->gameObject());
}

// Rolls lie in [0, 1) and must be below the rate, so a rate of 0 never fills and 0.25 fills about
// one load in four.
bool HouseAdStage::RollFill() { return std::uniform_real_distribution<float>(0, 1)(dice_) < settings_.fillRate; }

// The time varies by half either way: a loadSeconds of 2 gives between 1 and 3 seconds.
float HouseAdStage::RollLoadSeconds() {
    return settings_.loadSeconds * std::uniform_real_distribution<float>(0.5f, 1.5f)(dice_);
}

// False means that nothing was shown and `done` will not be called, so the caller keeps its loaded
// ad and reports the failure itself. The new screen is a child of the host object.
bool HouseAdStage::Show(bool rewarded, std::function<void(const AdOutcome&)> done) {
    engine::GameObject* host = host_.get();
    if (Busy() || !host || settings_.creatives.empty()) return false;
    engine::World& world = *host->world();
    engine::GameObject* object = world.instantiate(settings_.screenTemplate, engine::Vec3(0), engine::Quat(1, 0, 0, 0),
                                                   &host->transform());
    AdScreen* screen = object ? object->getComponent<AdScreen>() : nullptr;
    if (!screen) {
        engine::log::warning(kTag, "the ad screen " + settings_.screenTemplate + " has no AdScreen");
        if (object) world.destroy(object);
        return false;
    }
    // Creatives are taken in turn and wrap around: with three of them, index 2 is followed by 0.
    // The counter moves only once a usable screen exists, so a failed show skips none. The copy
    // lets the callback use the creative later.
    const HouseAdCreative creative = settings_.creatives[nextCreative_++ % settings_.creatives.size()];
    AdScreen::Setup setup;
    setup.rewarded = rewarded;
    setup.russian = Localizator::Current() == Lang::Ru;
    setup.closeAfterSeconds = settings_.closeAfterSeconds;
    setup.rewardSeconds = settings_.rewardSeconds;
    setup.rewardAmount = settings_.rewardAmount;
    setup.rewardPayable = rewardPayable;
    // Stored before the screen starts, because the callback finds the screen to destroy through
    // this reference.
    screen_.reset(screen);
    screen->Show(creative, setup, [this, creative, done = std::move(done)](const AdOutcome& outcome) {
        if (AdScreen* s = screen_.get()) s->world().destroy(&s->gameObject());
        screen_.reset();
        done(outcome);
        // The target opens last: `done` may pay a reward through the garage of the current scene,
        // and that has to happen before another scene is loaded.
        if (outcome.clicked) OpenTarget(creative);
    });
    return true;
}

void HouseAdStage::OpenTarget(const HouseAdCreative& creative) {
    engine::GameObject* host = host_.get();
    if (!host || creative.scene.empty()) return;
    // Only scenes of the game itself: the ad's target is data, so check it names one.
    if (creative.scene.find_first_of("/\\.") != std::string::npos ||
        !engine::files::exists(engine::resources::path("scenes/" + creative.scene, ".json"))) {
        engine::log::warning(kTag, "the ad's scene \"" + creative.scene + "\" does not exist");
        return;
    }
    // Written only after the target has passed the checks, and before the load, so the new scene
    // can already read the value. An empty key opens the scene without touching the preferences.
    if (!creative.key.empty()) engine::Prefs::setInt(creative.key, creative.value);
    engine::log::info(kTag, "ad opens " + creative.scene);
    host->world()->loadScene(creative.scene);
}

// --- later calls -------------------------------------------------------------------------------

void HouseAdQueue::Later(float seconds, std::function<void()> call) { items_.push_back({seconds, std::move(call)}); }

void HouseAdQueue::Tick(float realSeconds) {
    // Calls may queue further calls; those wait for the next tick.
    std::vector<std::function<void()>> due;
    for (auto it = items_.begin(); it != items_.end();) {
        it->left -= realSeconds;
        if (it->left <= 0) {
            due.push_back(std::move(it->call));
            it = items_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& call : due) call();
}

// --- the video service -------------------------------------------------------------------------

bool HouseVideoAds::IsRewarded(const std::string& placement) const {
    const auto& rewarded = stage_->settings().rewardedPlacements;
    return std::find(rewarded.begin(), rewarded.end(), placement) != rewarded.end();
}

void HouseVideoAds::Initialize(const std::string& appId, bool, VideoAdListener* listener) {
    // The result is reported from a later tick even when initSeconds is 0, so the listener is
    // never called from inside Initialize. An empty app id fails and leaves the service unstarted,
    // and each Load then fails too.
    queue_.Later(stage_->settings().initSeconds, [this, appId, listener] {
        if (appId.empty()) {
            listener->OnInitializationFailed("INVALID_ARGUMENT", "no app identifier");
            return;
        }
        initialized_ = true;
        listener->OnInitializationComplete();
    });
}

void HouseVideoAds::Load(const std::string& placement, VideoAdListener* listener) {
    auto has = [](const std::vector<std::string>& v, const std::string& p) {
        return std::find(v.begin(), v.end(), p) != v.end();
    };
    if (!initialized_) {
        queue_.Later(0, [placement, listener] {
            listener->OnVideoAdFailedToLoad(placement, "INITIALIZE_FAILED", "the service has not started");
        });
        return;
    }
    // A second request for a placement already on its way gets no answer of its own; the listener
    // of the first one hears the result.
    if (has(loading_, placement)) return;
    if (has(loaded_, placement)) {
        queue_.Later(0, [placement, listener] { listener->OnVideoAdLoaded(placement); });
        return;
    }
    loading_.push_back(placement);
    // Both rolls are made when the load is requested, not when it ends, so the order of requests
    // alone decides which draws a load gets.
    const bool fills = stage_->RollFill();
    queue_.Later(stage_->RollLoadSeconds(), [this, placement, listener, fills] {
        // Taken off the list before the listener is told, so that it can ask for the same
        // placement again from its callback without being turned away as still loading.
        loading_.erase(std::find(loading_.begin(), loading_.end(), placement));
        if (!fills) {
            listener->OnVideoAdFailedToLoad(placement, "NO_FILL", "no ad to show now");
            return;
        }
        // Entered before the report, so a listener may call Show straight from OnVideoAdLoaded.
        loaded_.push_back(placement);
        listener->OnVideoAdLoaded(placement);
    });
}

void HouseVideoAds::Show(const std::string& placement, VideoAdListener* listener) {
    auto it = std::find(loaded_.begin(), loaded_.end(), placement);
    if (it == loaded_.end()) {
        // Failures are queued and so arrive after Show has returned. AdsManager relies on this: it
        // sets rewardOwed_ after the call, and the late report clears it.
        queue_.Later(0, [placement, listener] { listener->OnVideoAdShowFailure(placement, "NOT_READY", "the placement is not loaded"); });
        return;
    }
    const bool rewarded = IsRewarded(placement);
    const bool shown = stage_->Show(rewarded, [this, placement, listener, rewarded](const AdOutcome& outcome) {
        if (outcome.clicked) listener->OnVideoAdShowClick(placement);
        // Only a rewarded placement can end as skipped, when its video was not watched to the end;
        // a plain one counts as completed however it was closed.
        const bool completed = !rewarded || outcome.watched;
        listener->OnVideoAdShowComplete(placement, completed ? ShowCompletionState::Completed : ShowCompletionState::Skipped);
    });
    if (!shown) {
        queue_.Later(0, [placement, listener] { listener->OnVideoAdShowFailure(placement, "INTERNAL_ERROR", "the ad could not be shown"); });
        return;
    }
    // The ad is used up only by a successful start; after a failed one the placement stays loaded.
    loaded_.erase(it);
    listener->OnVideoAdShowStart(placement);
}

// --- the interstitial service ------------------------------------------------------------------

HouseInterstitialAds::HouseInterstitialAds(std::shared_ptr<HouseAdStage> stage) : stage_(std::move(stage)) {
    // It starts from its own settings, as the platform's service does.
    queue_.Later(stage_->settings().initSeconds, [this] {
        initialized_ = true;
        Notify([](InterstitialListener& l) { l.didInitialize(); });
    });
}

void HouseInterstitialAds::Subscribe(InterstitialListener* listener) {
    // A listener is entered once however often it subscribes, so it gets each notification once.
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) listeners_.push_back(listener);
}

void HouseInterstitialAds::Unsubscribe(InterstitialListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

template <class F>
void HouseInterstitialAds::Notify(F&& f) {
    // The walk uses a copy, and each entry is looked up in the live list before its call. A
    // listener removed during the round is skipped, and one added during it waits for the next
    // notification.
    const auto listeners = listeners_;  // a listener may unsubscribe meanwhile
    for (InterstitialListener* l : listeners)
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) f(*l);
}

void HouseInterstitialAds::Cache(Slot& slot) {
    // A slot holds one ad at most, so a request while one is ready or loading does nothing.
    if (!initialized_ || slot.ready || slot.loading) return;
    slot.loading = true;
    const bool fills = stage_->RollFill();
    // The slot is captured by reference and must live until the call runs. When no ad comes, no
    // listener is told; the slot is simply free for another request, which rolls again.
    queue_.Later(stage_->RollLoadSeconds(), [&slot, fills] {
        slot.loading = false;
        slot.ready = fills;
    });
}

void HouseInterstitialAds::Present(Slot& slot, bool rewarded) {
    if (!slot.ready) return;
    const int amount = stage_->settings().rewardAmount;
    const bool shown = stage_->Show(rewarded, [this, rewarded, amount](const AdOutcome& outcome) {
        if (!rewarded) {
            Notify([](InterstitialListener& l) { l.didDismissInterstitial(); });
            return;
        }
        // Completion goes out before dismissal, and the order matters: AdsManager drops an unpaid
        // reward on dismissal, so the reverse would lose a watched video's coins.
        if (outcome.watched) Notify([amount](InterstitialListener& l) { l.didCompleteRewardedVideo(amount); });
        Notify([](InterstitialListener& l) { l.didDismissRewardedVideo(); });
    });
    // Emptied once the ad is up, so that the cache request made on dismissal finds the slot free.
    // If the stage refused the show, the ad stays ready for another try.
    if (shown) slot.ready = false;
}

} // namespace game
