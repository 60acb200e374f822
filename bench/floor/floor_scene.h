#pragma once
// The floor: the least work that draws a frame of the race's shape on this GL. K lit cubes, one
// draw call each, into an offscreen colour + depth target that is then copied to the window,
// as the game's renderer does. Nothing of the engine is used, so its cost is the driver's own:
// the race's frame rate over the floor's says how close the game is to the speed of the machine.
#include <epoxy/gl.h>

namespace floor_bench {

class FloorScene {
public:
    FloorScene() = default;
    ~FloorScene();
    FloorScene(const FloorScene&) = delete;
    FloorScene& operator=(const FloorScene&) = delete;

    // Needs a current context; `gles` picks the shader header of an OpenGL ES 3.0 one.
    // False when the shaders do not build (the driver's message goes to stderr).
    bool init(int cubes, bool gles);
    // Draws the cubes at w×h and copies them into the default framebuffer; the caller swaps.
    // Leaves the state as the game's renderer expects to find it (nothing bound, no culling).
    void frame(int w, int h);
    int cubes() const { return cubes_; }

private:
    void ensureTarget(int w, int h);
    GLuint program_ = 0, vao_ = 0, vbo_ = 0;
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    GLint uViewProj_ = -1, uModel_ = -1, uColor_ = -1;
    int cubes_ = 0, width_ = 0, height_ = 0;
};

} // namespace floor_bench
