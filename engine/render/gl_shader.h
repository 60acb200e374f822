#pragma once
// A linked GL program built from vertex + fragment source. GLSL 330 core, written so the same
// text also compiles as GLSL ES 3.00 (no features beyond that).
#include <epoxy/gl.h>

#include <string>

namespace engine::render {

class GlShader {
public:
    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    // Compiles and links; a failure logs the info log with the shader's name and stage.
    // `defines` ("#define FOG\n" lines) go before both sources.
    bool build(const std::string& name, const char* vertexSource, const char* fragmentSource,
               const std::string& defines = "");
    bool valid() const { return program_ != 0; }
    void use() const { glUseProgram(program_); }
    GLint uniform(const char* name) const { return glGetUniformLocation(program_, name); }
    GLuint program() const { return program_; }

private:
    GLuint program_ = 0;
};

} // namespace engine::render
