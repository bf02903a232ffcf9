/*
 * Turns a pair of GLSL ES sources and a block of defines into a linked GL program. buildProgram
 * assembles both full texts first, since the program cache is asked with them; on a miss it
 * compiles, links and hands the result to the cache. Each failure path deletes the GL objects made
 * so far and returns 0, with the driver's log in the error string if the caller passed one.
 */
#include "engine/render/ShaderGl.h"

#include <algorithm>
#include <vector>

#include "engine/render/ProgramCache.h"

namespace wt {
namespace {

ProgramCache* programCache = nullptr;

// GLSL ES wants the version directive first, so the defines can only follow it.
std::string stageText(const char* source, const std::string& defines) {
  return "#version 300 es\n" + defines + source;
}

GLuint compile(GLenum type, const std::string& text, std::string* error) {
  GLuint shader = glCreateShader(type);
  const char* p = text.c_str();
  glShaderSource(shader, 1, &p, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return shader;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // At least one zeroed byte, so the data reads as an empty string when there is no log.
  std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
  glGetShaderInfoLog(shader, length, nullptr, log.data());
  if (error) *error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
  glDeleteShader(shader);
  return 0;
}

}  // namespace

void setProgramCache(ProgramCache* cache) { programCache = cache; }

GLuint buildProgram(const char* vertexSource, const char* fragmentSource, const std::string& defines,
                    std::string* error) {
  const std::string vertexText = stageText(vertexSource, defines);
  const std::string fragmentText = stageText(fragmentSource, defines);
  if (programCache) {
    if (GLuint cached = programCache->load(vertexText, fragmentText)) return cached;
  }
  GLuint vs = compile(GL_VERTEX_SHADER, vertexText, error);
  if (!vs) return 0;
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentText, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  // The hint takes effect at the next link, so it has to come before glLinkProgram.
  if (programCache) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
  glLinkProgram(program);
  // Only flags the attached shaders: GL frees them together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok) {
    if (programCache) programCache->store(vertexText, fragmentText, program);
    return program;
  }
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
  glGetProgramInfoLog(program, length, nullptr, log.data());
  if (error) *error = std::string("link: ") + log.data();
  glDeleteProgram(program);
  return 0;
}

}  // namespace wt
