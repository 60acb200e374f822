/*
 * Draws a grid of sun-lit cubes offscreen and copies the picture to the default framebuffer. init
 * links one shader program and uploads one cube mesh, which every cube shares; frame relies on
 * both, so init has to succeed first. Each frame, ensureTarget supplies a colour and depth target
 * of the requested size, the grid is fitted to the view, and every cube gets its own matrix,
 * colour and draw call. The object names live in the scene's fields until the destructor frees
 * them, so one GL context must stay current throughout.
 */
#include "bench/floor/floor_scene.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace floor_bench {
namespace {

// Starts without a version line because compile puts the header in front. Multiplying the normal
// by the model matrix is enough here since the scale is uniform: its direction stays right, and
// the fragment shader restores its length.
constexpr const char* kVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProj;
uniform mat4 uModel;
out vec3 vNormal;
void main() {
    vNormal = mat3(uModel) * aNormal;
    gl_Position = uViewProj * (uModel * vec4(aPos, 1.0));
}
)";

// A sun and an ambient term: the lighting every opaque mesh of the race gets at least.
constexpr const char* kFragment = R"(
in vec3 vNormal;
uniform vec3 uColor;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float sun = max(dot(n, normalize(vec3(0.4, 0.8, -0.45))), 0.0);
    fragColor = vec4(uColor * (0.45 + 0.8 * sun), 1.0);
}
)";

// Returns 0 on failure, after printing the driver's log and deleting the shader, so the caller has
// nothing to free. The header goes in as the first of two strings because GLSL wants the version
// directive before any other code.
GLuint compile(GLenum stage, const char* header, const char* source) {
    GLuint s = glCreateShader(stage);
    const char* parts[2] = {header, source};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetShaderInfoLog(s, sizeof info, nullptr, info);
        std::fprintf(stderr, "floor: shader did not compile: %s\n", info);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// 36 vertices of a unit cube, position + normal, faces clockwise seen from outside (the
// game's winding in its left-handed frame).
std::vector<float> cubeVertices() {
    std::vector<float> v;
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // Two axes spanning the face, chosen so that u × w points along n.
        glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        // u is perpendicular to n, so w also has unit length and the face is a unit square. For n
        // = (0,0,1), u is (0,1,0) and w is (-1,0,0).
        glm::vec3 w = glm::cross(n, u);
        const glm::vec3 c = n * 0.5f;
        const glm::vec3 corners[4] = {c - u * 0.5f - w * 0.5f, c + u * 0.5f - w * 0.5f, c + u * 0.5f + w * 0.5f,
                                      c - u * 0.5f + w * 0.5f};
        // Two triangles share the diagonal from corner 0 to corner 2. Six faces of six vertices
        // with six floats each give 216 floats.
        for (int i : {0, 1, 2, 0, 2, 3})
            for (const glm::vec3& p : {corners[i], n}) v.insert(v.end(), {p.x, p.y, p.z});
    }
    return v;
}

} // namespace

// Zero marks a name that was never created, as after a failed init. The context must still be
// current, so the scene has to go before it does.
FloorScene::~FloorScene() {
    if (program_) glDeleteProgram(program_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteTextures(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
}

bool FloorScene::init(int cubes, bool gles) {
    cubes_ = std::max(cubes, 1);
    // The ES header also sets a float precision, since ES fragment shaders have no default one.
    const char* header = gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    GLuint vs = compile(GL_VERTEX_SHADER, header, kVertex);
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, header, kFragment) : 0;
    // This one test covers both stages: fs is also 0 when the vertex shader failed.
    if (!fs) {
        if (vs) glDeleteShader(vs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // Attached shaders are only marked for deletion here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::fprintf(stderr, "floor: program did not link\n");
        return false;
    }
    uViewProj_ = glGetUniformLocation(program_, "uViewProj");
    uModel_ = glGetUniformLocation(program_, "uModel");
    uColor_ = glGetUniformLocation(program_, "uColor");

    const std::vector<float> v = cubeVertices();
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // Position and normal are interleaved, 24 bytes a vertex, with the normal 12 bytes in. The
    // vertex array remembers the buffer bound at this call, so unbinding it afterwards loses
    // nothing.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

// Reallocates only when the size changes, so frames of a steady size pay nothing for it.
void FloorScene::ensureTarget(int w, int h) {
    if (fbo_ && w == width_ && h == height_) return;
    if (fbo_) {
        glDeleteFramebuffers(1, &fbo_);
        glDeleteTextures(1, &color_);
        glDeleteRenderbuffers(1, &depth_);
    }
    width_ = w;
    height_ = h;
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
}

void FloorScene::frame(int w, int h) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    ensureTarget(w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, w, h);
    glClearColor(0.55f, 0.7f, 0.9f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);

    // A wall of cubes filling the view, each turned to show three faces: every pixel is
    // covered about once, as the race's road, cars and sky cover theirs.
    const float aspect = float(w) / float(h);
    // Picks columns so that cells come out nearly square. 220 cubes at 1280x720: the root of 220 *
    // 1.78 is about 19.8, so 20 columns, and rounding up gives 11 rows. The last row may be partly
    // empty for other counts.
    const int cols = std::max(1, int(std::ceil(std::sqrt(float(cubes_) * aspect))));
    const int rows = (cubes_ + cols - 1) / cols;
    // Half the view's height at the plane of the cubes: the camera stands 10 away with a 60 degree
    // vertical field, so 10 * tan(30°) is about 5.77. Keep it in step with the projection below.
    const float distance = 10, halfH = distance * std::tan(glm::radians(30.0f)), halfW = halfH * aspect;
    const float cellW = 2 * halfW / float(cols), cellH = 2 * halfH / float(rows);
    const float size = std::min(cellW, cellH) * 0.8f;
    const glm::mat4 view = glm::lookAtLH(glm::vec3(0, 0, -distance), glm::vec3(0), glm::vec3(0, 1, 0));
    const glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(60.0f), aspect, 0.3f, 100.0f);
    const glm::mat4 viewProj = proj * view;

    glUseProgram(program_);
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
    glBindVertexArray(vao_);
    for (int i = 0; i < cubes_; ++i) {
        const int cx = i % cols, cy = i / cols;
        const glm::vec3 at(-halfW + cellW * (float(cx) + 0.5f), -halfH + cellH * (float(cy) + 0.5f), 0);
        glm::mat4 model = glm::translate(glm::mat4(1), at);
        model = glm::rotate(model, glm::radians(25.0f + float(i % 7) * 5), glm::vec3(0, 1, 0));
        model = glm::rotate(model, glm::radians(20.0f), glm::vec3(1, 0, 0));
        // The 0.8 cancels out, leaving an edge of 0.75 of the smaller cell side.
        model = glm::scale(model, glm::vec3(size / 0.8f * 0.75f));
        glUniformMatrix4fv(uModel_, 1, GL_FALSE, glm::value_ptr(model));
        // The remainders by 5, 7 and 6 repeat together only after 210 cubes, and keep each channel
        // between 0.3 and 0.83.
        glUniform3f(uColor_, 0.3f + 0.1f * float(i % 5), 0.35f + 0.08f * float(i % 7), 0.8f - 0.1f * float(i % 6));
        glDrawArrays(GL_TRIANGLES, 0, 36);
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);

    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Source and destination rectangles are equal, so pixels are copied one to one without
    // scaling.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace floor_bench
