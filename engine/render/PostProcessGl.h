#pragma once
// Internal to engine/render: the passes between the finished scene and the window at the
// levels that ask for them: ambient occlusion from the depth at quarter resolution, a soft glow
// around the brightest parts at quarter resolution, and the tone curve, all put together in the
// one pass that scales the picture onto the window.
#include <epoxy/gl.h>

#include <string>

#include <glm/glm.hpp>

namespace wt {

class SceneTarget;

struct PostSettings {
  bool ambientOcclusion = false;
  bool bloom = false;
  bool toneMapping = false;
  bool smoothEdges = false;  // in place of the multisampling a driver could not give
  bool any() const { return ambientOcclusion || bloom || toneMapping || smoothEdges; }
};

class PostProcess {
 public:
  PostProcess() = default;
  ~PostProcess();
  PostProcess(const PostProcess&) = delete;
  PostProcess& operator=(const PostProcess&) = delete;

  // Compiles the shared full-screen shader; false and a reason if the driver cannot.
  bool create(std::string* error);
  // Runs the passes on `scene` and draws the result onto the window's framebuffer (0),
  // filling (0, 0, destWidth, destHeight). Returns the draw calls it made; 0 means it could not
  // make its buffers and the caller should present the scene plainly.
  int present(SceneTarget& scene, const PostSettings& settings, const glm::mat4& projection, int destWidth,
              int destHeight);

 private:
  struct Texture {
    GLuint texture = 0, framebuffer = 0;
    int width = 0, height = 0;
  };
  bool ensureResolved(int width, int height, GLenum colorFormat);
  void destroyResolved();
  bool ensureTextures(int width, int height, bool look, bool bloom);
  GLuint compositeProgram(const PostSettings& settings);
  GLuint gatherProgram(const PostSettings& settings);
  GLuint effectProgram(GLuint& slot, const char* fragment, const PostSettings& settings);
  void destroyTextures();
  static bool ensureColor(Texture& t, int width, int height, GLenum format);
  static void destroy(Texture& t);

  GLuint emptyVao_ = 0, noise_ = 0;
  GLuint blurProgram_ = 0;
  GLuint gather_[4] = {};      // the quarter-resolution pass, by occlusion and glow as bits
  GLuint composite_[16] = {};  // by the four effects as bits
  std::string error_;
  // A multisampled scene resolved into textures (a scene without samples is read where it is),
  // then the effects' own buffers.
  GLuint resolveFramebuffer_ = 0, colorTexture_ = 0, depthTexture_ = 0;
  int resolvedWidth_ = 0, resolvedHeight_ = 0;
  GLenum resolvedFormat_ = 0;
  Texture look_, blurred_;  // the quarter-resolution pass, and its glow spread
};

}  // namespace wt
