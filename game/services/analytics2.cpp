/*
 * Turns the player's choices and the run results into named events and hands them to one service,
 * stamped with the world's game time. The instance is claimed in awake, which then opens the local
 * file sink; the event calls only build parameter lists and go through Send, which drops the event
 * when there is no service.
 */
#include "game/services/analytics2.h"

#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/storage/files.h"
#include "game/core/single_instance.h"

namespace game {

engine::Ref<Analytics2> Analytics2::Instance;

void Analytics2::awake() {
    ClaimInstance(Instance, *this);
    // A copy that lost the claim must not open the sink, or two writers would share one file.
    if (Instance.get() != this) return;
    const std::string& dir = engine::files::dataDir();
    if (dir.empty()) return;  // no data folder (a bare test world): events go nowhere
    service_ = std::make_unique<LocalAnalyticsSink>(dir + "/" + kSinkFile, kSinkCapBytes,
                                                    LocalAnalyticsSink::InstallId(dir + "/" + kInstallIdFile));
}

void Analytics2::onDestroy() { ReleaseInstance(Instance, *this); }

void Analytics2::UseService(std::unique_ptr<AnalyticsService> service) { service_ = std::move(service); }

void Analytics2::Send(const std::string& name, const EventParams& params) {
    if (service_) service_->CustomEvent(name, params, world().time().time);
}

void Analytics2::SelectedCar(const std::string& carName, bool manualSelect) {
    // manualSelect goes in as a bool, so the JSON line holds true or false, not 1 or 0.
    Send("SelectCar", {{"car", carName}, {"manualSelect", manualSelect}});
}

void Analytics2::SelectedLevel(int gameMode, int gameLevel, int gameLane) {
    Send("SelectLevel", {{"gameMode", gameMode}, {"gameLevel", gameLevel}, {"gameLane", gameLane}});
}

void Analytics2::LevelRestarted(const std::string& levelName) { Send("RestartLevel", {{"levelName", levelName}}); }

void Analytics2::GameInfo(const std::string& levelName, const std::string& car, const std::string& time) {
    Send("GameInfo", {{"levelName", levelName}, {"car", car}, {"time", time}});
}

void Analytics2::describe(engine::TypeBuilder<Analytics2>&) {}

ENGINE_COMPONENT(Analytics2)

} // namespace game
