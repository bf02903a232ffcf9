#include "engine/host/WindowedPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "engine/audio/MixerAudioDevice.h"
#include "engine/audio/MixerLibrary.h"
#include "engine/core/Runtime.h"
#include "engine/core/Viewport.h"
#include "engine/host/QuietStderr.h"
#include "engine/host/RenderHost.h"
#include "engine/host/SdlInputInternal.h"
#include "engine/render/GlContext.h"

namespace wt {

namespace {

// SDL's stand-ins for a display: when SDL finds no real one it quietly takes its offscreen
// driver, and the game would run invisibly. They count only when the player named them.
bool isStandInDriver(std::string_view driver) { return driver == "offscreen" || driver == "dummy"; }

bool playerAskedFor(std::string_view driver) {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  std::string_view list = asked ? asked : "";
  while (!list.empty()) {  // SDL takes a comma-separated list
    const size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    if (name.size() == driver.size() && SDL_strncasecmp(name.data(), driver.data(), name.size()) == 0) return true;
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
  }
  return false;
}

constexpr const char* kNoDisplayAdvice = ". Run with --offscreen for headless rendering, or under xvfb-run.";

}  // namespace

WindowedPlatform::WindowedPlatform() = default;

WindowedPlatform::~WindowedPlatform() { stop(); }

bool WindowedPlatform::start(HostContext& context, std::string& error) {
  context_ = context;
  const bool quiet = !context.options->verbose;
  // Started here rather than by the window so that "no display" can be told apart from a
  // display that offers no OpenGL ES 3.
  int videoStatus = 0;
  {
    QuietStderr hush(quiet);
    videoStatus = SDL_InitSubSystem(SDL_INIT_VIDEO);
  }
  if (videoStatus != 0) {
    error = std::string("no display available (SDL: ") + SDL_GetError() + ")" + kNoDisplayAdvice;
    context_.runtime = nullptr;
    return false;
  }
  videoStarted_ = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && isStandInDriver(driver) && !playerAskedFor(driver)) {
    error = std::string("no display available (SDL found none and offers its ") + driver + " driver)" +
            kNoDisplayAdvice;
    stop();
    return false;
  }
  // Not before the video has started: that may fork the message bus launcher, and a child
  // forked while another thread is inside the allocator can hang there under the memory checker.
  mixerLoader_ = std::thread([] { mixerLibrary(); });
  if (context.readAhead) context.readAhead();

  WindowOptions window;
  window.width = context.options->width;
  window.height = context.options->height;
  window.fullscreen = context.options->fullscreen;
  render_ = std::make_unique<RenderHost>();
  if (!render_->start(context, window, error)) {
    error = "cannot open the game window: " + error;
    stop();
    return false;
  }

  input_ = std::make_unique<SdlInput>(*context.input);
  context.runtime->addSubsystem(input_.get());
  controllersStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  return true;
}

// On first use, which comes after the game's own start-up work: the library has had that long
// to load on its worker.
AudioDevice* WindowedPlatform::audio() {
  if (!audioOpened_ && context_.runtime) openAudio();
  return audio_.get();
}

void WindowedPlatform::openAudio() {
  audioOpened_ = true;
  if (mixerLoader_.joinable()) mixerLoader_.join();
  std::string why;
  {
    QuietStderr hush(!context_.options->verbose);
    audio_ = MixerAudioDevice::open(&why);
  }
  if (!audio_) context_.runtime->log().warning("no sound output (" + why + "); the game runs silent");
}

void WindowedPlatform::toggleFullscreen() {
  SDL_Window* w = SDL_GetWindowFromID(render_->window().windowId());
  if (!w) return;
  const bool full = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) != 0;
  if (!full) SDL_GetWindowSize(w, &windowedWidth_, &windowedHeight_);
  SDL_SetWindowFullscreen(w, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  // Back in a window, the size the window manager reports may lag or never come; set it, so
  // the drawable size read below is the window's and not the screen's.
  if (full && windowedWidth_ > 0) SDL_SetWindowSize(w, windowedWidth_, windowedHeight_);
  render_->updateViewport();
}

bool WindowedPlatform::pumpEvents() {
  bool open = true;
  const uint32_t windowId = render_->window().windowId();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) open = false;
    if (e.type == SDL_WINDOWEVENT && e.window.windowID == windowId && e.window.event == SDL_WINDOWEVENT_CLOSE) {
      open = false;
    }
    if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F11) toggleFullscreen();
    input_->queue(e);
  }
  // Every frame, so that each size and full-screen change reaches the renderer and the UI.
  render_->updateViewport();
  int w = 0, h = 0;
  SDL_GetWindowSize(SDL_GetWindowFromID(windowId), &w, &h);
  input_->setWindowSize(w, h, context_.viewport->width, context_.viewport->height);
  return open;
}

float WindowedPlatform::frameSeconds(float fixedDt) {
  const uint64_t now = SDL_GetPerformanceCounter();
  const uint64_t last = lastFrame_;
  lastFrame_ = now;
  if (last == 0) return fixedDt;  // nothing measured before the first frame
  const double seconds = static_cast<double>(now - last) / static_cast<double>(SDL_GetPerformanceFrequency());
  return static_cast<float>(std::clamp(seconds, 0.0, static_cast<double>(kLongestFrame)));
}

void WindowedPlatform::endFrame() { render_->endFrame(); }

void WindowedPlatform::stop() {
  if (input_ && context_.runtime) context_.runtime->removeSubsystem(input_.get());
  input_.reset();
  MixerAudioDevice::closeInBackground(std::move(audio_));
  audioOpened_ = false;
  if (mixerLoader_.joinable()) mixerLoader_.join();
  if (render_) render_->stop();
  render_.reset();
  if (controllersStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  controllersStarted_ = false;
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  videoStarted_ = false;
  context_.runtime = nullptr;
}

}  // namespace wt
