#pragma once
// The upgrade records as a scene component, registered as "UpgradesXml": the garage's and the
// race's tuning controller objects carry one. It reads the file on creation, before any
// component's first frame.
#include "engine/scene/component.h"
#include "game/progress/upgrades_xml.h"

namespace game {

class UpgradesXmlComponent : public engine::Component, public UpgradesXml {
public:
    void awake() override;

    static void describe(engine::TypeBuilder<UpgradesXmlComponent>& t);
};

} // namespace game
