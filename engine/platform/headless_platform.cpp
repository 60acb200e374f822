// The platform without a window or GL: tests, benchmarks and soak runs. Input is whatever the
// caller put there (a test, the autopilot, a replay); frames are not drawn.
#include "engine/core/log.h"
#include "engine/platform/platform.h"

#include <chrono>

namespace engine {
namespace {

class HeadlessPlatform final : public Platform {
public:
    HeadlessPlatform(int w, int h) : width_(w), height_(h) {}
    bool init(const PlatformConfig& config) override { return true; }
    bool pumpEvents(InputState&) override { return !quit_; }
    void render(const FrameData&) override {}
    bool saveScreenshot(const std::string& path) override {
        log::warning("PLATFORM", "no picture to save in a headless run: " + path);
        return false;
    }
    int width() const override { return width_; }
    int height() const override { return height_; }
    bool openUrl(const std::string& url) override {
        log::info("PLATFORM", "opened " + url + " (headless: no browser)");
        openedUrls_.push_back(url);
        return true;
    }
    void requestQuit() override { quit_ = true; }
    double now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    bool headless() const override { return true; }

private:
    int width_, height_;
    bool quit_ = false;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

} // namespace

std::unique_ptr<Platform> makeHeadlessPlatform(int width, int height) {
    return std::make_unique<HeadlessPlatform>(width > 0 ? width : 1280, height > 0 ? height : 720);
}

} // namespace engine
