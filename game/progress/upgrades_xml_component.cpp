/*
 * Loads the garage records when the component awakes, and registers the type by its name.
 */
#include "game/progress/upgrades_xml_component.h"

#include "engine/scene/registry.h"

namespace game {

void UpgradesXmlComponent::awake() { LoadOrCreate(); }

void UpgradesXmlComponent::describe(engine::TypeBuilder<UpgradesXmlComponent>&) {}

ENGINE_COMPONENT_NAMED(UpgradesXmlComponent, "UpgradesXml")

} // namespace game
