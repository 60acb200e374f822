#pragma once
// The platform backend: window and GL (SDL2) or nothing at all (headless). The engine's loop
// asks it for input, hands it each frame to draw and, on request, a screenshot.
#include "engine/input/input_state.h"
#include "engine/render/frame.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

struct PlatformConfig {
    int width = 1280;
    int height = 720;
    std::string title = "Oncoming";
    bool vsync = true;
    bool gles = false;  // an OpenGL ES 3.0 context, as a phone has (platforms with ES alone use it anyway)
    // Every frame's picture kept for saveScreenshot. Off, frames cost one full-screen copy less
    // and saveScreenshot fails (logged): for runs that take no pictures.
    bool keepFrames = true;
};

class Platform {
public:
    virtual ~Platform() = default;
    // Opens the window / context. False (logged) when that is impossible.
    virtual bool init(const PlatformConfig& config) = 0;
    // Reads the devices into `input` (held keys, keys pressed this frame, pointer events, tilt).
    // Returns false once the user closed the window or quit was requested.
    virtual bool pumpEvents(InputState& input) = 0;
    virtual void render(const FrameData& frame) = 0;
    // Writes the last rendered frame as a PNG. False (logged) on failure or without a picture.
    virtual bool saveScreenshot(const std::string& path) = 0;
    // Drawable size in pixels.
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Hands an address to the system browser or store app (headless: logs it and keeps it in
    // openedUrls(), as if a browser had opened it). What may be opened is the caller's business.
    virtual bool openUrl(const std::string& url) = 0;
    // Every address opened in this run, in order.
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    virtual void requestQuit() = 0;
    // Seconds since some fixed point, for real frame times.
    virtual double now() const = 0;
    virtual bool headless() const = 0;
    // The drawing backend's counts for the last frame (all zero where nothing is drawn).
    virtual RenderStats lastRenderStats() const { return {}; }

protected:
    std::vector<std::string> openedUrls_;
};

std::unique_ptr<Platform> makeHeadlessPlatform(int width = 1280, int height = 720);
std::unique_ptr<Platform> makeSdlPlatform();

// The resource folder of an installed game: `relative` (e.g. "../share/oncoming/assets") from
// the folder of the running binary, when it holds scenes; "" otherwise (a build tree, which
// keeps the source tree's assets).
std::string installedResourceDir(const std::string& relative);

} // namespace engine
