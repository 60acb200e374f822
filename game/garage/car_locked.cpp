/*
 * Exposes a car's garage data and panel counts to the engine as named fields, and turns a Tier
 * into its label. The Latin name table serves both the registered enumeration names and TierName's
 * default text, so an edit there changes both.
 */
#include "game/garage/car_locked.h"

#include "engine/scene/registry.h"

#include <array>

namespace game {

namespace {
// Indexed by the Tier value, so both tables must keep the enumeration's order and length:
// Tier::Sport is 4 and finds "Sport" or "Спорт".
constexpr std::array<const char*, 8> kTierNames = {"Starter", "Classic", "Modern", "Offroad",
                                                   "Sport",   "Retro",   "Tank",   "Truck"};

// As the garage shows them to a Russian player (short enough for the class label).
constexpr std::array<const char*, 8> kTierNamesRu = {"Старт", "Классика", "Модерн", "Вездеход",
                                                     "Спорт", "Ретро",    "Танк",   "Грузовик"};

const bool kTierNamesRegistered = [] {
    engine::registerEnumNames<Tier>({kTierNames.begin(), kTierNames.end()});
    return true;
}();
} // namespace

std::string CarLocked::TierName(Tier tier, bool russian) {
    const int i = int(tier);
    // A number outside the enumeration is shown as digits instead of reading past the tables: 9
    // gives "9".
    if (i < 0 || i >= int(kTierNames.size())) return std::to_string(i);
    return russian ? kTierNamesRu[size_t(i)] : kTierNames[size_t(i)];
}

void CarLocked::describe(engine::TypeBuilder<CarLocked>& t) {
    (void)kTierNamesRegistered;
    t.field("carLocked", &CarLocked::carLocked)
        .field("carPrice", &CarLocked::carPrice)
        .field("realCarIndex", &CarLocked::realCarIndex)
        .field("tier", &CarLocked::tier)
        .field("garageOffsetY", &CarLocked::garageOffsetY)
        .field("garageOffsetZ", &CarLocked::garageOffsetZ);
}

void UnitsCount::describe(engine::TypeBuilder<UnitsCount>& t) {
    t.field("carModePanelUnits", &UnitsCount::carModePanelUnits)
        .field("tuningModePanelUnits", &UnitsCount::tuningModePanelUnits);
}

ENGINE_COMPONENT(CarLocked)
ENGINE_COMPONENT(UnitsCount)

} // namespace game
