#pragma once
// A camera: where the picture is taken from (its object's world pose), how wide, how deep.
//
// Screen points are window pixels with the origin at the top-left and y down, the same frame
// as InputState::pointer, so a pointer position and a projected object can be compared
// directly. The window is the platform's drawable size, or 1280×720 without a platform
// (headless tests). Projection matches the renderer: left-handed view, GL clip depth −1..1.
#include "engine/core/math.h"
#include "engine/render/frame.h"
#include "engine/scene/component.h"

namespace engine {

class Camera : public Component {
public:
    float fieldOfView = 60;      // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;             // cameras draw in increasing depth; the first one clears
    bool clearWithSky = true;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};

    struct Ray { Vec3 origin{0}; Vec3 direction{0, 0, 1}; };

    // x, y: window pixels (top-left origin, y down); z: distance in front of the camera along
    // its forward axis in world units (negative behind it, where x and y mean nothing).
    Vec3 worldToScreenPoint(const Vec3& worldPoint) const;
    // A ray from the near plane through a window pixel, direction normalised.
    Ray screenPointToRay(const Vec2& screenPixel) const;

    Mat4 viewMatrix() const;
    Mat4 projectionMatrix(float aspect) const;
    // The window size the camera projects to (platform drawable size or 1280×720).
    static Vec2 screenSize(const World* world);

    // The enabled camera on the object tagged "MainCamera", else the first enabled camera in
    // draw order; null when the world has none.
    static Camera* main(World& world);

    void awake() override;

    static void describe(TypeBuilder<Camera>& t);

private:
    friend class RenderSystem;
};

} // namespace engine
