// oncoming_floor: the floor program. Opens the window as the game does (SDL, OpenGL 3.3 core
// or, with --gles, OpenGL ES 3.0; no vsync), draws the floor scene for a number of frames and
// prints its frame rate. Its start-up is the one to beat: the line "first frame presented at
// monotonic T s" (CLOCK_MONOTONIC, the clock a script reads before it starts the program) is
// printed as the game prints it.
//
//   oncoming_floor [--cubes K] [--frames N] [--gles] [--size WxH] [--shot FILE.png]
#include "bench/floor/floor_scene.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

double monotonicSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

} // namespace

int main(int argc, char** argv) {
    int cubes = 220, frames = 300, width = 1280, height = 720;
    bool gles = false;
    std::string shot;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--cubes" && hasValue) cubes = std::atoi(argv[++i]);
        else if (a == "--frames" && hasValue) frames = std::atoi(argv[++i]);
        else if (a == "--size" && hasValue && std::sscanf(argv[++i], "%dx%d", &width, &height) == 2) {}
        else if (a == "--gles") gles = true;
        else if (a == "--shot" && hasValue) shot = argv[++i];
        else {
            std::fprintf(stderr, "usage: oncoming_floor [--cubes K] [--frames N] [--gles] [--size WxH] [--shot FILE.png]\n");
            return 2;
        }
    }
    if (cubes < 1 || frames < 1 || width < 1 || height < 1) {
        std::fprintf(stderr, "oncoming_floor: cubes, frames and size must be positive\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "oncoming_floor: SDL video could not start: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_Window* window = SDL_CreateWindow("Oncoming floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_GLContext gl = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!gl) {
        std::fprintf(stderr, "oncoming_floor: no OpenGL context: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    int code = 0;
    {
        floor_bench::FloorScene scene;
        if (!scene.init(cubes, gles)) {
            code = 1;
        } else {
            SDL_GL_GetDrawableSize(window, &width, &height);
            scene.frame(width, height);
            SDL_GL_SwapWindow(window);
            std::printf("first frame presented at monotonic %.6f s\n", monotonicSeconds());
            std::fflush(stdout);
            glFinish();
            const auto t0 = std::chrono::steady_clock::now();
            for (int f = 0; f < frames; ++f) {
                SDL_Event e;
                while (SDL_PollEvent(&e)) {}
                scene.frame(width, height);
                SDL_GL_SwapWindow(window);
                glFinish();
            }
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (!shot.empty()) {
                // The window's last picture, rows flipped to start at the top.
                std::vector<unsigned char> px(size_t(width) * size_t(height) * 4);
                glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
                glPixelStorei(GL_PACK_ALIGNMENT, 1);
                glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
                stbi_flip_vertically_on_write(1);
                if (!stbi_write_png(shot.c_str(), width, height, 4, px.data(), width * 4)) code = 1;
            }
            std::printf("floor: %d cubes at %dx%d on %s: %.1f fps over %d frames\n", cubes, width, height,
                        reinterpret_cast<const char*>(glGetString(GL_VERSION)), double(frames) / s, frames);
        }
    }
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return code;
}
