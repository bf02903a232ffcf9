#pragma once
// Internal to the windowed platform: turns SDL's events into the frame's InputState. Escape,
// the system back key and whatever the bindings give the back action press back; keys and
// controller buttons that went down are named; the keys bound to the movement actions (WASD,
// the arrows and the d-pad by default) and a controller's left stick drive the stick override;
// losing the window's focus is reported; mouse and touch become pointer events in the viewport's pixels
// (mouse id 0, fingers from 1).
#include <cstdint>
#include <string>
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
  // A key or controller button being held: its scancode, or kPadCode minus the button.
  struct Held {
    int code;
    std::string name;      // as InputState names it
    std::string position;  // the key position's name, "" for controller buttons
  };
  static constexpr int kPadCode = -1;

  void translate(const SDL_Event& e);
  void key(const SDL_Event& e, bool down);
  void controllerButton(const SDL_Event& e, bool down);
  void updateStick();
  void hold(int code, const std::string& name, const char* positionName, bool down);
  bool held(const char* action) const;
  glm::vec2 toPixels(float x, float y) const;

  InputState& input_;
  std::vector<SDL_Event> queued_;
  std::vector<_SDL_GameController*> controllers_;
  std::vector<Held> held_;
  glm::vec2 padStick_{0.f};
  bool overriding_ = false;  // this platform, not the script, set the stick override
  glm::vec2 windowSize_{1.f}, pixelSize_{1.f};
};

}  // namespace wt
