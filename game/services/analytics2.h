#pragma once
// Analytics events. First cut: an application-wide single instance that writes each event to
// the log instead of a service.
#include "engine/scene/component.h"

#include <string>

namespace game {

class Analytics2 : public engine::Component {
public:
    static engine::Ref<Analytics2> Instance;

    // Keeps the first copy across scene loads and removes any later one.
    void awake() override;
    void onDestroy() override;

    void LevelRestarted(const std::string& sceneName);
    void GameInfo(const std::string& sceneName, const std::string& carName, const std::string& timeInLevel);

    static void describe(engine::TypeBuilder<Analytics2>& t);
};

} // namespace game
