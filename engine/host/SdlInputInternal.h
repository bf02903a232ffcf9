#pragma once
// Internal to the windowed platform: turns SDL's events into the frame's InputState. Escape,
// a controller's back button and the system back key press back; keys and controller buttons
// that went down are named; WASD, the arrows, the d-pad and a controller's left stick drive
// the stick override; mouse and touch become pointer events in the viewport's pixels
// (mouse id 0, fingers from 1).
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Subsystem.h"

union SDL_Event;
struct _SDL_GameController;

namespace wt {

class InputState;

class SdlInput : public Subsystem {
 public:
  static constexpr float kDeadZone = 0.15f;  ///< Of the left stick's travel, ignored as drift.

  explicit SdlInput(InputState& input);
  ~SdlInput() override;
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // Events arrive between frames, but the frame's input is cleared when its step 1 begins, so
  // they wait here until input() runs (after InputState's own).
  void queue(const SDL_Event& event);
  // Window units (what SDL reports mouse positions in) and pixels (what the picture has).
  void setWindowSize(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);

  void input() override;

 private:
  enum Direction { Up, Down, Left, Right, DirectionCount };
  enum Source : uint8_t { Letters = 1, Arrows = 2, Pad = 4 };

  void translate(const SDL_Event& e);
  void key(const SDL_Event& e, bool down);
  void controllerButton(const SDL_Event& e, bool down);
  void updateStick();
  glm::vec2 toPixels(float x, float y) const;

  InputState& input_;
  std::vector<SDL_Event> queued_;
  std::vector<_SDL_GameController*> controllers_;
  uint8_t held_[DirectionCount] = {};
  glm::vec2 padStick_{0.f};
  bool overriding_ = false;  // this platform, not the script, set the stick override
  glm::vec2 windowSize_{1.f}, pixelSize_{1.f};
};

}  // namespace wt
