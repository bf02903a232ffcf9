#include "engine/render/GlContext.h"

#include <SDL.h>
#include <epoxy/gl.h>

#ifdef __linux__
#include <dlfcn.h>
#include <link.h>
#endif

namespace wt {
namespace {

// Keeps every library loaded so far (the GL driver among them) for the life of the process.
// SDL unloads the driver with its last window; loading it again for the next context is slow,
// and Mesa's drivers lose track of some of their memory when unloaded.
void pinLoadedLibraries() {
#ifdef __linux__
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
#endif
}

}  // namespace

struct GlContext::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::string driver;
  bool videoStarted = false;

  ~Impl() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);  // SDL counts these, so other users keep theirs
  }
};

GlContext::GlContext(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GlContext::~GlContext() = default;

std::unique_ptr<GlContext> GlContext::create(const WindowOptions& options, std::string* error) {
  auto fail = [error](const std::string& what) {
    if (error) *error = what + ": " + SDL_GetError();
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot start SDL video");
  auto impl = std::make_unique<Impl>();
  impl->videoStarted = true;
  impl->driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "unknown";

  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The scene is drawn into the renderer's own (multisampled) framebuffer; the window's only
  // receives the resolved picture and the 2D overlay, so it needs no depth and no samples.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, flags);
  if (!impl->window) return fail("cannot open a window");
  impl->context = SDL_GL_CreateContext(impl->window);
  if (!impl->context) return fail("cannot create an OpenGL ES 3.0 context");
  if (SDL_GL_MakeCurrent(impl->window, impl->context) != 0) return fail("cannot make the context current");
  pinLoadedLibraries();
  if (epoxy_gl_version() < 30) {
    if (error) *error = "the driver offers no OpenGL ES 3.0";
    return nullptr;
  }
  std::unique_ptr<GlContext> result(new GlContext(std::move(impl)));
  result->setVsync(options.vsync);
  return result;
}

void GlContext::swapBuffers() { SDL_GL_SwapWindow(impl_->window); }

void GlContext::finish() { glFinish(); }

bool GlContext::setVsync(bool on) { return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0; }

void GlContext::makeCurrent() { SDL_GL_MakeCurrent(impl_->window, impl_->context); }

int GlContext::drawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return w;
}

int GlContext::drawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return h;
}

uint32_t GlContext::windowId() const { return SDL_GetWindowID(impl_->window); }

std::string GlContext::description() const {
  auto text = [](GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return std::string(s ? s : "?");
  };
  return text(GL_VERSION) + ", " + text(GL_RENDERER) + " (" + impl_->driver + ")";
}

const std::string& GlContext::videoDriver() const { return impl_->driver; }

}  // namespace wt
