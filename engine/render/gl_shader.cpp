#include "engine/render/gl_shader.h"

#include "engine/core/log.h"

namespace engine::render {
namespace {

// The sources carry no #version line: the context decides it (a phone's OpenGL ES 3.0 or the
// desktop's 3.3 core). GLSL ES has no default float precision in fragment shaders and only a
// medium one for ints; world positions, the sky's hash and pixel positions need the high one,
// which desktop GL always has, so both get the same declarations and draw the same picture.
constexpr const char* kPrecisions = "precision highp float;\nprecision highp int;\nprecision highp sampler2D;\n";

const char* versionLine() { return epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\n"; }

// The driver's message for a shader or program, without its trailing NULs and newlines.
template <class GetIv, class GetLog>
std::string infoLog(GLuint object, GetIv getiv, GetLog getLog) {
    GLint len = 0;
    getiv(object, GL_INFO_LOG_LENGTH, &len);
    std::string info(size_t(len > 0 ? len : 1), '\0');
    getLog(object, GLsizei(info.size()), nullptr, info.data());
    while (!info.empty() && (info.back() == '\0' || info.back() == '\n')) info.pop_back();
    return info;
}

GLuint compile(const std::string& name, GLenum stage, const char* source, const std::string& defines) {
    GLuint s = glCreateShader(stage);
    const char* parts[4] = {versionLine(), kPrecisions, defines.c_str(), source};
    glShaderSource(s, 4, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        const std::string info = infoLog(s, glGetShaderiv, glGetShaderInfoLog);
        log::error("SHADER", name + (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                                 " failed to compile: " + info);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

GlShader::~GlShader() {
    if (program_) glDeleteProgram(program_);
}

bool GlShader::build(const std::string& name, const char* vertexSource, const char* fragmentSource,
                     const std::string& defines) {
    if (program_) { glDeleteProgram(program_); program_ = 0; }
    GLuint vs = compile(name, GL_VERTEX_SHADER, vertexSource, defines);
    GLuint fs = vs ? compile(name, GL_FRAGMENT_SHADER, fragmentSource, defines) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        const std::string info = infoLog(p, glGetProgramiv, glGetProgramInfoLog);
        log::error("SHADER", name + " failed to link: " + info);
        glDeleteProgram(p);
        return false;
    }
    program_ = p;
    return true;
}

} // namespace engine::render
