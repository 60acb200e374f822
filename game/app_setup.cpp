#include "game/app_setup.h"

#include "engine/core/log.h"
#include "engine/core/resources_text.h"
#include "engine/scene/world.h"
#include "engine/storage/files.h"
#include "engine/storage/prefs.h"
#include "game/progress/player_money.h"
#include "game/progress/player_money_component.h"
#include "game/progress/pref_keys.h"
#include "game/progress/scores_xml.h"
#include "game/progress/scores_xml_component.h"
#include "game/race/autopilot.h"
#include "game/race/game_controller2.h"
#include "game/race/player_car.h"
#include "game/race/scores.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace game {

namespace {

bool sceneExists(const std::string& name) {
    return engine::files::exists(engine::resources::path("scenes/" + name, ".json"));
}

PlayerCar* playerCar(engine::World& world) {
    engine::GameObject* player = world.findWithTag("Player");
    return player ? player->getComponent<PlayerCar>() : nullptr;
}

// The one line a headless run ends with; scripts and the soak run parse it. `fastSeconds`: how
// long the speed read-out showed more than 60 km/h (the speed every kind of point needs).
void printSummary(engine::World& world, double fastSeconds) {
    int mode = 0, level = 0, direction = 0, car = 0, lives = 0;
    long long score = 0, money = 0;
    double distance = 0;
    float best = 0;
    bool over = false;

    engine::GameObject* main = world.findWithTag("MAIN");
    GameController2* game = main ? main->getComponent<GameController2>() : nullptr;
    if (game) {
        mode = game->curGameMode;
        level = game->curGameLevel;
        direction = game->curGameDirection;
        over = game->isGameOver;
        const int stored = engine::Prefs::getInt(prefkeys::SelectedCarIndex, 0);
        car = stored >= 0 && stored < int(game->carPrefabName.size()) ? stored : 0;
        if (PlayerCar* pc = playerCar(world)) {
            distance = pc->GetTotalDistance();
            lives = pc->lifeCount;
        }
        if (Scores* s = Scores::Instance.get()) {
            score = std::llround(double(s->GetScore()));  // as the HUD shows it: whole points
            money = s->GetTotalCash();
        }
        if (auto* records = main->getComponent<ScoresXmlComponent>()) {
            best = records->LoadScore(level, mode, direction);
        } else {
            ScoresXml fresh;
            fresh.LoadOrCreate();
            best = fresh.LoadScore(level, mode, direction);
        }
    }
    int wallet = 0;
    if (auto* m = main ? main->getComponent<PlayerMoneyComponent>() : nullptr) {
        wallet = m->GetPlayerMoney();
    } else if (engine::Prefs::isOpen()) {
        PlayerMoney fresh;
        fresh.LoadMoney();
        wallet = fresh.GetPlayerMoney();
    }
    std::printf("run: mode=%d level=%d direction=%d car=%d seconds=%.2f frames=%lld distance=%.1f "
                "score=%lld money=%lld wallet=%d best=%.0f lives=%d over=%s above60=%.1f scene=%s\n",
                mode, level, direction, car, world.time().time, world.time().frameCount, distance,
                score, money, wallet, double(best), lives, over ? "yes" : "no", fastSeconds,
                world.activeSceneName().c_str());
    std::fflush(stdout);
}

} // namespace

std::string firstScene(const LaunchOptions&) {
    // The menus begin with the logo; until it exists the garage is the front door.
    return sceneExists("logo") ? "logo" : "garage2";
}

engine::RunHooks makeRunHooks(const LaunchOptions& launch, const engine::RunOptions&) {
    engine::RunHooks hooks;
    hooks.setup = [launch](engine::World&) {
        // The same keys the selection scene and the garage write, so the race reads them as
        // usual; stored together, as one choice.
        engine::Prefs::Batch choices;
        if (launch.mode) choices.setInt(prefkeys::GameMode, *launch.mode);
        if (launch.level) choices.setInt(prefkeys::GameLevel, *launch.level);
        if (launch.direction) choices.setInt(prefkeys::GameDirection, *launch.direction);
        if (launch.car) choices.setInt(prefkeys::SelectedCarIndex, *launch.car);
        engine::Prefs::commit(choices);
    };
    // The autopilot drives from the start with --autopilot; a player script hands the car to
    // it and takes it back with `autopilot on|off`.
    struct Pilot {
        Autopilot driver;
        bool on = false;
        double fastSeconds = 0;  // for the summary line
        engine::Ref<engine::GameObject> player;  // looked up again only once it is gone
    };
    auto pilot = std::make_shared<Pilot>();
    pilot->on = launch.autopilot;
    hooks.beforeFrame = [pilot](engine::World& world) {
        // The frame just drawn showed the car at this speed for its length of time.
        engine::GameObject* player = pilot->player.get();
        if (!player || !player->activeInHierarchy()) pilot->player.reset(player = world.findWithTag("Player"));
        const PlayerCar* pc = player ? player->getComponent<PlayerCar>() : nullptr;
        if (pc && !pc->crashed && pc->GetCurrentSpeed() > 60.0f) pilot->fastSeconds += world.deltaTime();
        if (pilot->on) pilot->driver.drive(world);
    };
    hooks.autopilot = [pilot](engine::World& world, bool on, std::string&) {
        if (pilot->on && !on) {
            // Let go of everything it held, as a driver lifting their hands and feet.
            engine::InputState& in = world.input();
            in.held.fill(false);
            in.acceleration.x = 0;
        }
        pilot->on = on;
        return true;
    };
    hooks.finish = [pilot](engine::World& world) { printSummary(world, pilot->fastSeconds); };
    return hooks;
}

} // namespace game
