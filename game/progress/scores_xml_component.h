#pragma once
// The score records as a scene component, registered as "ScoresXml": the race scene carries
// one beside Scores, the selection scene one for its buttons. Each reads the file on creation,
// before any component's first frame, so look-ups in start() find the records loaded.
#include "engine/scene/component.h"
#include "game/progress/scores_xml.h"

namespace game {

class ScoresXmlComponent : public engine::Component, public ScoresXml {
public:
    void awake() override;

    static void describe(engine::TypeBuilder<ScoresXmlComponent>& t);
};

} // namespace game
