#pragma once
// A linked shader program. Sources come without a version line (see Gl.h).

#include <string>

namespace Render {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    bool Build(const char* vertexSource, const char* fragmentSource, std::string& error);
    unsigned id() const { return program_; }
    int Uniform(const char* name) const;

private:
    unsigned program_ = 0;
};

} // namespace Render
