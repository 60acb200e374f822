#include "game/core/game_types.h"

namespace game {
namespace {
// Data files may name modes and road lines instead of numbers.
const bool kEnumNames = [] {
    engine::registerEnumNames<GameModeEnum>({"Tutorial", "FreeRide", "Rain", "Night", "Arcade", "Tank", "Retro"});
    engine::registerEnumNames<RoadLine>({"Left", "Right"});
    return true;
}();
} // namespace
} // namespace game
