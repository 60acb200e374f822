/*
 * Loads the score records when the component awakes, and registers the type by name.
 */
#include "game/progress/scores_xml_component.h"

#include "engine/scene/registry.h"

namespace game {

void ScoresXmlComponent::awake() { LoadOrCreate(); }

void ScoresXmlComponent::describe(engine::TypeBuilder<ScoresXmlComponent>&) {}

ENGINE_COMPONENT_NAMED(ScoresXmlComponent, "ScoresXml")

} // namespace game
