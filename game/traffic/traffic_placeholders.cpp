// Until the traffic and the road land: the spawner and the builder accept their calls.
#include "engine/scene/registry.h"
#include "game/traffic/city_builder.h"
#include "game/traffic/traffic_spawner2.h"

namespace game {

void TrafficSpawner2::Spawn(RoadLine) {}
void TrafficSpawner2::describe(engine::TypeBuilder<TrafficSpawner2>&) {}
void CityBuilder::Build() {}
void CityBuilder::describe(engine::TypeBuilder<CityBuilder>&) {}

ENGINE_COMPONENT(TrafficSpawner2)
ENGINE_COMPONENT(CityBuilder)

} // namespace game
