#pragma once
// Internal to engine/render: compiling and linking GLSL ES programs.
#include <epoxy/gl.h>

#include <string>

namespace wt {

class ProgramCache;

// The cache buildProgram reads linked programs from and writes them to; null (the default)
// builds every program from source. The host sets it once the context is current.
void setProgramCache(ProgramCache* cache);

// Builds a program from `#version 300 es` sources; `defines` (lines such as "#define SHADOWS 1\n")
// go right after the version line. Returns 0 and fills `error` on failure.
GLuint buildProgram(const char* vertexSource, const char* fragmentSource, const std::string& defines,
                    std::string* error);

}  // namespace wt
