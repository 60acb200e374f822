#pragma once
// Analytics events: the player's choices and the runs' results, sent to the analytics service
// as named events with their parameters in a fixed order. One copy per application; callers
// check Instance first and send nothing without it.
#include "engine/scene/component.h"
#include "game/services/analytics_service.h"

#include <memory>
#include <string>

namespace game {

class Analytics2 : public engine::Component {
public:
    static engine::Ref<Analytics2> Instance;

    // Keeps the first copy across scene loads and removes any later one; the first copy opens
    // the local service on the data folder's "events.jsonl".
    void awake() override;
    void onDestroy() override;

    void SelectedCar(const std::string& carName, bool manualSelect);
    void SelectedLevel(int gameMode, int gameLevel, int gameLane);
    void LevelRestarted(const std::string& levelName);
    void GameInfo(const std::string& levelName, const std::string& car, const std::string& time);

    // Puts another service behind the events (tests); null sends nothing.
    void UseService(std::unique_ptr<AnalyticsService> service);
    AnalyticsService* Service() const { return service_.get(); }

    static constexpr const char* kSinkFile = "events.jsonl";
    static constexpr const char* kInstallIdFile = "install_id";
    static constexpr size_t kSinkCapBytes = 1 << 20;

    static void describe(engine::TypeBuilder<Analytics2>& t);

private:
    void Send(const std::string& name, const EventParams& params);
    std::unique_ptr<AnalyticsService> service_;
};

} // namespace game
