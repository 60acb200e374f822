// The SDL2 backend: a window with an OpenGL 3.3 core or ES 3.0 context, devices read into InputState,
// frames drawn by the GL renderer, screenshots from the last frame.
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/platform/sdl/tilt.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/image.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>

namespace engine {
namespace {

// Platforms whose GL is OpenGL ES alone.
#if defined(__ANDROID__) || defined(__IPHONEOS__)
constexpr bool kOnlyEs = true;
#else
// Elsewhere both kinds of context are possible, so config.gles chooses and init may fall back from
// one to the other.
constexpr bool kOnlyEs = false;
#endif

// Returns false and leaves out unwritten for a key the game does not use, so callers must test the
// result before they read it. Escape and the phone's back button share one key.
bool mapKey(SDL_Keycode k, Key& out) {
    switch (k) {
    case SDLK_LEFT: case SDLK_a: out = Key::Left; return true;
    case SDLK_RIGHT: case SDLK_d: out = Key::Right; return true;
    case SDLK_UP: case SDLK_w: out = Key::Up; return true;
    case SDLK_DOWN: case SDLK_s: out = Key::Down; return true;
    case SDLK_ESCAPE: case SDLK_AC_BACK: out = Key::Back; return true;
    case SDLK_c: out = Key::Camera; return true;
    case SDLK_SPACE: out = Key::Fire; return true;
    case SDLK_p: out = Key::Pause; return true;
    default: return false;
    }
}

// Serves both the button-down event and the poll of held buttons, so the two cannot disagree about
// the mapping. As in mapKey, out is written only on true.
bool mapButton(Uint8 b, Key& out) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A: out = Key::Fire; return true;
    case SDL_CONTROLLER_BUTTON_B: out = Key::Back; return true;
    case SDL_CONTROLLER_BUTTON_Y: out = Key::Camera; return true;
    case SDL_CONTROLLER_BUTTON_START: out = Key::Pause; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = Key::Left; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = Key::Right; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: out = Key::Up; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = Key::Down; return true;
    default: return false;
    }
}

float axis(SDL_GameController* pad, SDL_GameControllerAxis a, float deadZone) {
    // The raw range is −32768 to 32767, so full deflection to the negative side comes out slightly
    // below −1; the clamp brings it back.
    float v = float(SDL_GameControllerGetAxis(pad, a)) / 32767.0f;
    v = std::clamp(v, -1.0f, 1.0f);
    // With a dead zone of 0.15, a deflection of 0.575 gives (0.575 − 0.15) / 0.85 = 0.5. The
    // result starts from 0 at the edge of the zone and still reaches 1, so steering has no jump.
    if (std::fabs(v) < deadZone) return 0;
    // Rescale past the dead zone so small deflections still steer gently.
    return std::copysign((std::fabs(v) - deadZone) / (1 - deadZone), v);
}

// Read again with each accelerometer sample, so the axes follow when the device is turned. An
// unknown orientation is taken as portrait.
tilt::Orientation orientation() {
    switch (SDL_GetDisplayOrientation(0)) {
    case SDL_ORIENTATION_LANDSCAPE: return tilt::Orientation::Landscape;
    case SDL_ORIENTATION_LANDSCAPE_FLIPPED: return tilt::Orientation::LandscapeFlipped;
    case SDL_ORIENTATION_PORTRAIT_FLIPPED: return tilt::Orientation::PortraitFlipped;
    default: return tilt::Orientation::Portrait;
    }
}

// Queues a pointer event without losing presses and releases when a frame has many moves:
// consecutive drags of one pointer collapse into the latest.
void pushPointer(InputState& in, PointerEvent::Type type, Vec2 pos, int id) {
    if (in.eventCount > 0) {
        PointerEvent& last = in.events[size_t(in.eventCount - 1)];
        // Only the newest event may be merged. Replacing an older drag would move it across a
        // press, a release or another finger's event and change the order the UI sees.
        if (type == PointerEvent::Type::Drag && last.type == PointerEvent::Type::Drag && last.id == id) {
            last.position = pos;
            return;
        }
    }
    if (in.eventCount >= int(in.events.size())) {
        // Positions are absolute, so a dropped move leaves no lasting error: the next event brings
        // the pointer to its place.
        if (type == PointerEvent::Type::Drag) return;
        // Full: a press or release replaces the newest drag.
        for (int i = in.eventCount - 1; i >= 0; --i) {
            if (in.events[size_t(i)].type == PointerEvent::Type::Drag) {
                // Closing the gap keeps the rest in order. A full queue of press, drag, release,
                // press that receives a release becomes press, release, press, release, with the
                // count unchanged.
                std::move(in.events.begin() + i + 1, in.events.begin() + in.eventCount, in.events.begin() + i);
                in.events[size_t(in.eventCount - 1)] = {type, pos, id};
                return;
            }
        }
        return;
    }
    in.addEvent(type, pos, id);
}

// Owns the window, its GL context, the renderer and the open input devices. init has to succeed
// first; after that each frame calls pumpEvents to read input and render to draw and present, and
// saveScreenshot reads back what was last drawn. Sizes and pointer positions are in drawable
// pixels throughout, which on a high-density display are finer than window units.
class SdlPlatform final : public Platform {
public:
    ~SdlPlatform() override { shutdown(); }

    bool init(const PlatformConfig& config) override {
        if (!startVideo()) return false;
        // Phones speak OpenGL ES 3.0 only; a desktop asks for 3.3 core unless told otherwise,
        // and falls back to ES where the driver has no desktop GL.
        bool es = config.gles || kOnlyEs;
        // A failed openWindow leaves no window or context behind, so the second try can start
        // over. The test of es avoids asking twice for the same kind.
        if (!openWindow(config, es) && !es) {
            log::info("PLATFORM", "trying OpenGL ES 3.0 instead");
            es = true;
            openWindow(config, es);
        }
        // The context pointer tells whether either attempt worked, since openWindow leaves it null
        // on failure.
        if (!gl_) {
            log::error("PLATFORM", "no OpenGL context the game can draw with (see the lines above)");
            return false;
        }
        if (config.vsync && SDL_GL_SetSwapInterval(1) != 0)
            log::info("PLATFORM", std::string("no vsync: ") + SDL_GetError());
        // Set explicitly, because a new context may begin with its swaps tied to the display.
        if (!config.vsync) SDL_GL_SetSwapInterval(0);
        // An ES driver's version string already begins with "OpenGL ES", so the prefix is added
        // for desktop GL alone.
        log::info("PLATFORM", std::string(es ? "" : "OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
                                  reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + " (" + SDL_GetCurrentVideoDriver() + ")");
        // Made only now because its GL calls need the current context that openWindow has set up.
        renderer_ = std::make_unique<render::GlRenderer>();
        if (!renderer_->init()) {
            log::error("PLATFORM", "the renderer could not start (see the shader lines above)");
            shutdown();
            return false;
        }
        renderer_->setKeepPicture(config.keepFrames);
        // Remembered only so that saveScreenshot can say why there is no picture.
        keepFrames_ = config.keepFrames;
        updateSize();
        openAccelerometer();
        // The clock starts after the slow part of start-up, which therefore does not count towards
        // the first pumpEvents.
        last_ = now();
        return true;
    }

    bool pumpEvents(InputState& in) override {
        // Must come before the poll loop, which fills in the new frame's events and key presses.
        in.beginFrame();
        updateSize();
        const double t = now();
        // Limits the step of the emulated tilt: after a stall of 3 s it advances by 0.1 s, not by
        // the whole gap.
        const float dt = float(std::clamp(t - last_, 0.0, 0.1));
        last_ = t;
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(e, in);

        // SDL updates this array while it pumps events, so reading it after the poll loop gives
        // the state at the end of the queue.
        const Uint8* keys = SDL_GetKeyboardState(nullptr);
        auto held = [&](std::initializer_list<SDL_Scancode> codes) {
            return std::any_of(codes.begin(), codes.end(), [&](SDL_Scancode c) { return keys[c] != 0; });
        };
        // Plain assignment discards last frame's value, including what a controller or a script
        // wrote. Other sources therefore have to add theirs after this block.
        in.held[size_t(Key::Left)] = held({SDL_SCANCODE_LEFT, SDL_SCANCODE_A});
        in.held[size_t(Key::Right)] = held({SDL_SCANCODE_RIGHT, SDL_SCANCODE_D});
        in.held[size_t(Key::Up)] = held({SDL_SCANCODE_UP, SDL_SCANCODE_W});
        in.held[size_t(Key::Down)] = held({SDL_SCANCODE_DOWN, SDL_SCANCODE_S});
        in.held[size_t(Key::Back)] = held({SDL_SCANCODE_ESCAPE, SDL_SCANCODE_AC_BACK});
        in.held[size_t(Key::Camera)] = held({SDL_SCANCODE_C});
        in.held[size_t(Key::Fire)] = held({SDL_SCANCODE_SPACE});
        in.held[size_t(Key::Pause)] = held({SDL_SCANCODE_P});

        // Cleared first so that a controller unplugged in mid-turn does not leave its last
        // deflection behind.
        in.steerAxis = in.throttleAxis = in.brakeAxis = 0;
        if (pad_) {
            in.steerAxis = axis(pad_, SDL_CONTROLLER_AXIS_LEFTX, 0.15f);
            in.throttleAxis = axis(pad_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.05f);
            in.brakeAxis = axis(pad_, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.05f);
            // Buttons can only switch a key on: letting go of the pad does not cancel the same key
            // held on the keyboard.
            for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
                Key k;
                if (mapButton(Uint8(b), k) && SDL_GameControllerGetButton(pad_, SDL_GameControllerButton(b)))
                    in.held[size_t(k)] = true;
            }
        }

        if (accel_) {
            float v[3] = {0, 0, 0};
            // A failed read leaves in.acceleration as it was; the sensor still counts as present.
            if (SDL_SensorGetData(accel_, v, 3) == 0) in.acceleration = tilt::fromAccelerometer(v, orientation());
            in.hasAccelerometer = true;
        } else {
            // Left and Right together cancel out: 1 − 1 = 0.
            float keysTarget = float(in.held[size_t(Key::Right)]) - float(in.held[size_t(Key::Left)]);
            // The stronger input wins and a tie goes to the keys. A stick at 0.4 with no key held
            // gives 0.4, but with Left held the target is −1.
            float target = std::fabs(in.steerAxis) > std::fabs(keysTarget) ? in.steerAxis : keysTarget;
            // The previous tilt is fed back in, so tiltX_ has to survive from frame to frame.
            tiltX_ = tilt::stepEmulated(tiltX_, target, dt);
            in.acceleration = tilt::emulatedVector(tiltX_);
            in.hasAccelerometer = false;
        }
        in.pointerDown = mouseDown_ || !fingers_.empty();
        // Nothing sets quit_ back to false, so once a quit is requested each later call returns
        // false too.
        return !quit_;
    }

    void render(const FrameData& frame) override {
        if (!renderer_) return;
        SDL_GL_MakeCurrent(window_, gl_);  // another window's context may be current (tests, benchmarks)
        // The window may have been resized since pumpEvents, and the picture has to fit the size
        // it has now.
        updateSize();
        renderer_->render(frame, width_, height_);
        SDL_GL_SwapWindow(window_);
        if (!presented_) {
            // The start-up measure (bench/startup.sh) reads this clock before it starts us.
            presented_ = true;
            timespec ts{};
            clock_gettime(CLOCK_MONOTONIC, &ts);
            char line[64];
            std::snprintf(line, sizeof line, "first frame presented at monotonic %.6f s", double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9);
            log::info("PLATFORM", line);
        }
    }

    bool saveScreenshot(const std::string& path) override {
        std::vector<std::uint8_t> pixels;
        int w = 0, h = 0;
        // Reading pixels needs this window's context, which may not be the current one between
        // frames.
        if (renderer_) SDL_GL_MakeCurrent(window_, gl_);
        if (!renderer_ || !renderer_->readPixels(pixels, w, h)) {
            log::warning("PLATFORM", std::string(keepFrames_ ? "no frame drawn yet" : "frames are not kept in this run") +
                                         ", no screenshot for " + path);
            return false;
        }
        if (!render::writePng(path, w, h, pixels.data())) {
            log::warning("PLATFORM", "could not write the screenshot " + path);
            return false;
        }
        log::info("PLATFORM", "screenshot " + std::to_string(w) + "x" + std::to_string(h) + " saved to " + path);
        return true;
    }

    int width() const override { return width_; }
    int height() const override { return height_; }

    bool openUrl(const std::string& url) override {
        if (SDL_OpenURL(url.c_str()) != 0) {
            log::warning("PLATFORM", "could not open " + url + ": " + SDL_GetError());
            return false;
        }
        log::info("PLATFORM", "opened " + url);
        // Only addresses that were handed over successfully are recorded.
        openedUrls_.push_back(url);
        return true;
    }

    // Takes effect through the return value of pumpEvents, not at once.
    void requestQuit() override { quit_ = true; }
    // Seconds from an arbitrary starting point: only differences between two readings mean
    // anything.
    double now() const override { return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()); }
    bool headless() const override { return false; }
    RenderStats lastRenderStats() const override { return renderer_ ? renderer_->lastStats() : RenderStats{}; }

private:
    void handle(const SDL_Event& e, InputState& in) {
        switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
            // The two flags exclude each other, so the last change in a frame wins: a loss
            // followed by a gain is reported as a gain alone.
            case SDL_WINDOWEVENT_MINIMIZED: in.focusLost = true; in.focusGained = false; break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED: in.focusGained = true; in.focusLost = false; break;
            default: break;
            }
            break;
        // A phone app sent to the background and brought back.
        case SDL_APP_WILLENTERBACKGROUND: in.focusLost = true; in.focusGained = false; break;
        case SDL_APP_DIDENTERFOREGROUND: in.focusGained = true; in.focusLost = false; break;
        case SDL_KEYDOWN: {
            // Auto-repeat would otherwise look like a fresh press every few frames; a key kept
            // down is covered by the held poll.
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_F11) { toggleFullscreen(); break; }
            Key k;
            if (mapKey(e.key.keysym.sym, k)) in.pressed[size_t(k)] = true;
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            // SDL also makes mouse events out of touches. Those are dropped here because the
            // finger events below already report the same contact.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = true;
            in.pointer = toPixels(float(e.button.x), float(e.button.y));
            pushPointer(in, PointerEvent::Type::Press, in.pointer, 0);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = false;
            in.pointer = toPixels(float(e.button.x), float(e.button.y));
            pushPointer(in, PointerEvent::Type::Release, in.pointer, 0);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            in.pointer = toPixels(float(e.motion.x), float(e.motion.y));
            // Moves without the button down only update the hover position and queue nothing.
            if (mouseDown_) pushPointer(in, PointerEvent::Type::Drag, in.pointer, 0);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // Touches that SDL made up from the mouse (SDL_HINT_MOUSE_TOUCH_EVENTS) come as mouse
            // events too; each physical press reaches the UI once.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            // Touch comes normalised 0..1 over the window; the UI works in drawable pixels.
            in.pointer = Vec2(e.tfinger.x * float(width_), e.tfinger.y * float(height_));
            int id = fingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            // A move or a lift for a finger whose press was never recorded has nothing to
            // continue.
            if (id == 0) break;
            if (e.type == SDL_FINGERDOWN) pushPointer(in, PointerEvent::Type::Press, in.pointer, id);
            else if (e.type == SDL_FINGERMOTION) pushPointer(in, PointerEvent::Type::Drag, in.pointer, id);
            else { pushPointer(in, PointerEvent::Type::Release, in.pointer, id); fingers_.erase(e.tfinger.fingerId); }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // One controller is used at a time; others that arrive while it is open are ignored.
            if (!pad_) {
                pad_ = SDL_GameControllerOpen(e.cdevice.which);
                if (pad_) log::info("INPUT", std::string("game controller: ") + SDL_GameControllerName(pad_));
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // The removal event carries an instance id, whereas the event that added the device
            // carried a device index. The open pad therefore has to be asked for its own id.
            if (pad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == e.cdevice.which) {
                SDL_GameControllerClose(pad_);
                pad_ = nullptr;
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN: {
            Key k;
            // Records the press even if the button is up again before the poll in pumpEvents,
            // which would miss a quick tap.
            if (mapButton(e.cbutton.button, k)) in.pressed[size_t(k)] = true;
            break;
        }
        default: break;
        }
    }

    // Small stable ids for fingers (1, 2, ...), so a release finds the press it ends.
    int fingerId(SDL_FingerID f, bool down) {
        auto it = fingers_.find(f);
        if (it != fingers_.end()) return it->second;
        // Zero marks an unknown finger. It cannot clash with a real id, as those start at 1 and
        // leave 0 to the mouse.
        if (!down) return 0;
        int id = 1;
        // Tries 1, 2 and so on until no finger on the screen has the number. With 1 and 2 down,
        // lifting 1 frees it for the next touch while 2 keeps its id.
        for (bool used = true; used; ++id) {
            used = false;
            for (auto& [k, v] : fingers_) if (v == id) used = true;
            if (!used) break;
        }
        fingers_[f] = id;
        return id;
    }

    Vec2 toPixels(float x, float y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        // Mouse events come in window units. In a window 800 units wide with 1600 drawable pixels,
        // x = 100 becomes 200. The lower limit of 1 prevents a division by zero.
        return Vec2(x * float(width_) / float(std::max(ww, 1)), y * float(height_) / float(std::max(wh, 1)));
    }

    void updateSize() {
        if (!window_) return;
        SDL_GL_GetDrawableSize(window_, &width_, &height_);
        // Never below 1, so that code dividing by the size or computing an aspect ratio gets a
        // usable number even when the window reports no area.
        width_ = std::max(width_, 1);
        height_ = std::max(height_, 1);
    }

    void toggleFullscreen() {
        bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            log::warning("PLATFORM", std::string("fullscreen toggle failed: ") + SDL_GetError());
    }

    // Takes the first accelerometer that opens. With none, accel_ stays null and pumpEvents
    // derives the tilt from keys and stick.
    void openAccelerometer() {
        if (!SDL_WasInit(SDL_INIT_SENSOR)) return;
        for (int i = 0; i < SDL_NumSensors(); ++i) {
            if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
            accel_ = SDL_SensorOpen(i);
            if (accel_) {
                log::info("INPUT", std::string("accelerometer: ") + SDL_SensorGetName(accel_));
                return;
            }
        }
    }

    // A window with an OpenGL ES 3.0 or desktop 3.3 core context, made current; false (logged,
    // nothing left open) when the driver offers neither the context nor the version.
    bool openWindow(const PlatformConfig& config, bool es) {
        const char* what = es ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
        // These attributes are read when the window and the context are created, so they must be
        // set before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        // With a depth buffer the renderer draws straight into the window; without one (a
        // driver that offers none with this context) into a target of its own.
        for (int depth : {24, 0}) {
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth);
            window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       config.width, config.height,
                                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
            gl_ = window_ ? SDL_GL_CreateContext(window_) : nullptr;
            // At depth 0 the loop ends even without a context and keeps window_ as it is, so the
            // checks below can tell a missing window from a missing context.
            if (gl_ || depth == 0) break;
            // The depth size is fixed with the window's pixel format, so a new try needs a new
            // window.
            if (window_) SDL_DestroyWindow(window_);
            window_ = nullptr;
        }
        if (!window_) {
            log::warning("PLATFORM", std::string("could not open a window: ") + SDL_GetError());
            return false;
        }
        // In epoxy's form, ten times the major version plus the minor: 33 is 3.3 and 30 is 3.0. A
        // driver may hand out another version or kind than was asked for, so the result is checked
        // and not assumed.
        const int need = es ? 30 : 33;
        if (!gl_) {
            log::warning("PLATFORM", std::string("could not create an ") + what + " context: " + SDL_GetError());
        } else if (epoxy_is_desktop_gl() == es || epoxy_gl_version() < need) {
            log::warning("PLATFORM", std::string(what) + " is needed, the driver offers " +
                                       (epoxy_is_desktop_gl() ? "OpenGL " : "OpenGL ES ") +
                                       std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10));
        } else {
            return true;
        }
        // Closes whatever was opened and nulls the pointers, which is what init looks at
        // afterwards.
        shutdown();
        return false;
    }

    // Can run repeatedly: the pointers are nulled at the end, so the destructor finds nothing more
    // to do after a failed init.
    void shutdown() {
        // The renderer deletes its GL objects in whichever context is current, so this window's
        // own must be selected first.
        if (gl_ && window_) SDL_GL_MakeCurrent(window_, gl_);
        renderer_.reset();  // its GL objects go while the context still exists
        if (gl_) SDL_GL_DeleteContext(gl_);
        if (window_) SDL_DestroyWindow(window_);
        if (pad_) SDL_GameControllerClose(pad_);
        if (accel_) SDL_SensorClose(accel_);
        gl_ = nullptr;
        window_ = nullptr;
        pad_ = nullptr;
        accel_ = nullptr;
    }

    // SDL's subsystems and the GL library stay up for the life of the process: Mesa's EGL
    // leaks a little each time it is torn down, which the sanitizer builds report as a failure,
    // and a second window (tests, a restart) then starts at once.
    static bool startVideo() {
        // Shared by all platform objects in the process. The first outcome stands: after a
        // failure, later calls return false without trying again.
        static int state = 0;  // 0 untried, 1 ready, −1 failed
        if (state != 0) return state > 0;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            log::error("PLATFORM", std::string("SDL video could not start: ") + SDL_GetError());
            state = -1;
            return false;
        }
        // Optional devices: the game runs on without them.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            log::info("PLATFORM", std::string("no game controller support: ") + SDL_GetError());
        if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0)
            log::info("PLATFORM", std::string("no sensor support: ") + SDL_GetError());
        // Held once so that closing a window does not unload the driver under the next one.
        if (SDL_GL_LoadLibrary(nullptr) != 0)
            log::warning("PLATFORM", std::string("could not load the OpenGL library: ") + SDL_GetError());
        state = 1;
        return true;
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    std::unique_ptr<render::GlRenderer> renderer_;
    SDL_GameController* pad_ = nullptr;
    SDL_Sensor* accel_ = nullptr;
    bool quit_ = false;
    // Limits the start-up log line to the first frame that was shown.
    bool presented_ = false;
    bool keepFrames_ = true;
    bool mouseDown_ = false;
    // SDL's finger ids mapped to the small ones the UI sees. An entry lives from press to release,
    // and one that is present keeps in.pointerDown true.
    std::map<SDL_FingerID, int> fingers_;
    float tiltX_ = 0;
    double last_ = 0;
    // In drawable pixels; starts at 1 so that a ratio taken before init does not divide by zero.
    int width_ = 1, height_ = 1;
};

} // namespace

// Opens nothing yet: the caller must call init and check its result before using the platform.
std::unique_ptr<Platform> makeSdlPlatform() { return std::make_unique<SdlPlatform>(); }

} // namespace engine
