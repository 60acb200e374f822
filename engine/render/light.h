#pragma once
// A light on an object: it shines along the object's forward axis (+z) from its position.
// The first enabled directional light is the sun; point and spot lights nearest the main
// camera are drawn, up to eight.
//
// Data key "lightType" ("Directional", "Point", "Spot"): "type" already names the component.
#include "engine/render/frame.h"
#include "engine/scene/component.h"

namespace engine {

class Light : public Component {
public:
    LightKind type = LightKind::Directional;
    Color color{1, 1, 1, 1};
    float intensity = 1;
    float range = 10;       // point, spot: metres
    float spotAngle = 30;   // spot: full cone angle, degrees

    void awake() override;

    static void describe(TypeBuilder<Light>& t);

private:
    friend class RenderSystem;
};

} // namespace engine
