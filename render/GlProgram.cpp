/*
 * Compiles a vertex and a fragment shader and links them into one program that the object owns and
 * deletes. A failed step puts the driver's log into the caller's error string, and a failed link
 * resets the id to 0.
 */
#include "render/GlProgram.h"

#include "render/Gl.h"

#include <vector>

namespace Render {

namespace {

GLuint Compile(GLenum stage, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    // The header goes first because GLSL wants #version ahead of any other code.
    const char* parts[] = {kGlslHeader, source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The extra zero byte keeps the log a valid C string even when the reported length is 0.
    std::vector<char> log(static_cast<size_t>(length) + 1, '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    error = std::string(stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
    glDeleteShader(shader);
    return 0;
}

} // namespace

GlProgram::~GlProgram() {
    if (program_) glDeleteProgram(program_);
}

bool GlProgram::Build(const char* vertexSource, const char* fragmentSource, std::string& error) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return false;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // Shaders still attached are only marked here; GL frees them along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok) return true;
    char log[1024] = {};
    glGetProgramInfoLog(program_, sizeof log, nullptr, log);
    error = std::string("shader link: ") + log;
    glDeleteProgram(program_);
    program_ = 0;
    return false;
}

int GlProgram::Uniform(const char* name) const {
    // GL returns -1 for a name that is not an active uniform.
    return glGetUniformLocation(program_, name);
}

} // namespace Render
