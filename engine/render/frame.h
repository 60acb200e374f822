#pragma once
// One frame as the renderer sees it: everything the scene wants drawn, already in world
// space. The scene side fills it (engine/render/frame_builder), a backend draws it.
#include "engine/core/math.h"
#include "engine/render/mesh_desc.h"

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct MaterialData {
    Color color{1, 1, 1, 1};     // "_Color" (and "_MainColor" where a shader names it so)
    std::string texture;         // resource path of the main texture ("" = none)
    Vec2 textureScale{1, 1};
    bool unlit = false;          // emissive: lamps, brake lights, sky-lit signs
    bool transparent = false;    // alpha blended (blob shadows, glass, rain)
    bool smooth = false;         // smooth instead of flat shading
    Color emission{0, 0, 0, 1};  // added on top of lighting (lit windows at night)
};

struct DrawItem {
    const MeshDesc* mesh = nullptr;   // owned by the scene's renderer component; stable for the frame
    Mat4 model{1.0f};
    MaterialData material;
};

enum class LightKind { Directional, Point, Spot };

struct LightData {
    LightKind kind = LightKind::Directional;
    Vec3 position{0};
    Vec3 direction{0, -1, 0};     // world direction the light travels (directional, spot)
    Color color{1, 1, 1, 1};
    float intensity = 1;
    float range = 10;             // point, spot
    float spotAngle = 30;         // full cone angle, degrees
};

struct SkyData {
    Color zenith{0.35f, 0.55f, 0.9f, 1};
    Color horizon{0.8f, 0.88f, 0.95f, 1};
    Color ground{0.35f, 0.35f, 0.33f, 1};
    float stars = 0;              // 0 none .. 1 a clear night
};

struct FogData {
    bool enabled = false;
    Color color{0.8f, 0.85f, 0.9f, 1};
    float start = 60;
    float end = 250;
};

struct CameraData {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    float fieldOfView = 60;       // vertical, degrees
    float nearPlane = 0.3f;
    float farPlane = 1000;
    Color clearColor{0, 0, 0, 1};
    bool clearWithSky = true;
    bool greyscale = false;       // grey-tone full-screen image effect
};

// UI in canvas pixels of the actual window (the scene side has already scaled the
// 1280×720 reference layout to the window).
struct UiRect { float x = 0, y = 0, w = 0, h = 0; };  // top-left origin, y down

enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

struct UiItem {
    enum class Kind { Image, Text } kind = Kind::Image;
    UiRect rect;
    Color color{1, 1, 1, 1};
    std::string sprite;           // Image: resource path of the sprite ("" = plain colour)
    std::string text;             // Text: UTF-8
    float fontSize = 24;          // pixels, already scaled
    TextAlign align = TextAlign::MiddleCenter;
    bool bold = false;
};

// What the backend did for the last frame it drew.
struct RenderStats {
    int drawCalls = 0;       // every draw call: meshes, sky, full-screen passes (UI batches aside)
    int meshDrawCalls = 0;   // the meshes' share: one per batch of instances
    int instances = 0;       // mesh instances drawn
    int meshPieces = 0;      // parts of long shapes drawn each with the lights that reach it
    int meshStrips = 0;      // mesh draw calls drawn from a shape's strip instead of its list
    int uiQuads = 0;
    int uiBatches = 0;       // the UI's draw calls
    int textures = 0;        // textures cached by path after the frame
    std::bitset<1024> meshPrograms;   // bit v: the mesh program variant v drew something
    unsigned uiSamplings = 0;        // bit s: some UI quad was drawn with the backend's way s
    int uiCovered = 0;       // magnified sprites drawn only where their texture shows
    int uiTwoChannel = 0;    // sprites of one colour drawn from their two-channel texture
    int uiTints = 0;         // leading whole-window translucent layers mixed in by the scene's programs
    int skyPixelsSpared = 0; // pixels the sky left out: opaque faces surely cover them
    bool fogFoldInRange = false;   // fogged faces lit whole were drawn without the fold's clamp (colours in [0, 1])
};

struct FrameData {
    std::vector<CameraData> cameras;   // drawn in order (the first clears)
    std::vector<DrawItem> items;
    std::vector<LightData> lights;     // the first directional light is the sun; up to 8 point/spot
    float ambientIntensity = 0.5f;
    Color ambientColor{1, 1, 1, 1};
    SkyData sky;
    FogData fog;
    std::vector<UiItem> ui;            // drawn last, in order
};

} // namespace engine
