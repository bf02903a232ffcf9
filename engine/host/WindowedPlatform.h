#pragma once
// The game in a window (SDL2): a resizable, high-density aware window with vsync, the player's
// keyboard, mouse, touch and controllers, the measured frame time and real sound. F11 toggles
// full screen, F12 saves a screenshot into the data folder. Closing the window ends the run.
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "engine/host/Host.h"

namespace wt {

class MixerAudioDevice;
class RenderHost;
class SdlInput;

class WindowedPlatform : public HostPlatform {
 public:
  static constexpr float kLongestFrame = 0.1f;  ///< Seconds; a stall beyond this is not simulated.

  WindowedPlatform();
  ~WindowedPlatform() override;

  bool start(HostContext& context, std::string& error) override;
  AudioDevice* audio() override;
  bool pumpEvents() override;
  float frameSeconds(float fixedDt) override;
  void endFrame() override;
  void stop() override;

 private:
  void toggleFullscreen();
  void openAudio();

  std::unique_ptr<RenderHost> render_;
  std::unique_ptr<SdlInput> input_;
  std::unique_ptr<MixerAudioDevice> audio_;
  bool audioOpened_ = false;
  // Opens the sound-mixing library while the window and the renderer are made.
  std::thread mixerLoader_;
  HostContext context_;
  uint64_t lastFrame_ = 0;
  // The window's size before it went full screen, given back when it leaves.
  int windowedWidth_ = 0, windowedHeight_ = 0;
  bool controllersStarted_ = false;
  bool videoStarted_ = false;
};

}  // namespace wt
