/*
 * Turns SDL events into the engine's input: key and button presses, pointer events, the device in
 * use and the stick. Events are only stored by queue(); input() translates them in the order they
 * came and then works out the stick once from the final state. held_ lists the keys and buttons
 * that are down, and padStick_ keeps the last position of the left stick. Presses go out once,
 * when the event is translated, while the stick is worked out anew each frame from what is still
 * held.
 */
#include "engine/host/SdlInputInternal.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/input/InputState.h"

namespace wt {

namespace {

constexpr int kMouseId = 0;

// Letters by what the key says (layouts differ), everything else by SDL's key position names:
// "Space", "Return", "Escape", "F11".
std::string keyName(const SDL_Keysym& k) {
  // Letters come out in upper case whatever the shift state. Keypad digits have key codes outside
  // the second range, so they keep their own position names, such as "Keypad 7".
  if (k.sym >= SDLK_a && k.sym <= SDLK_z) return std::string(1, static_cast<char>('A' + (k.sym - SDLK_a)));
  if (k.sym >= SDLK_0 && k.sym <= SDLK_9) return std::string(1, static_cast<char>(k.sym));
  const char* name = SDL_GetScancodeName(k.scancode);
  return name ? name : "";
}

// Null for a button not listed here; controllerButton() then neither holds nor presses it.
const char* buttonName(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return "Pad_A";
    case SDL_CONTROLLER_BUTTON_B: return "Pad_B";
    case SDL_CONTROLLER_BUTTON_X: return "Pad_X";
    case SDL_CONTROLLER_BUTTON_Y: return "Pad_Y";
    case SDL_CONTROLLER_BUTTON_BACK: return "Pad_Back";
    case SDL_CONTROLLER_BUTTON_GUIDE: return "Pad_Guide";
    case SDL_CONTROLLER_BUTTON_START: return "Pad_Start";
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "Pad_LeftStick";
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return "Pad_RightStick";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "Pad_LeftShoulder";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "Pad_RightShoulder";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "Pad_Up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "Pad_Down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "Pad_Left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "Pad_Right";
    default: return nullptr;
  }
}

// The range is lopsided: 32767 gives 1, but -32768 would give slightly less than -1 without the
// clamp.
float axisValue(Sint16 v) { return std::max(static_cast<float>(v) / 32767.f, -1.f); }

}  // namespace

// A window on a desktop: the keyboard is at hand until the player shows otherwise.
SdlInput::SdlInput(InputState& input) : input_(input) { input_.setDevice(InputDevice::Keyboard); }

SdlInput::~SdlInput() {
  for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
}

void SdlInput::queue(const SDL_Event& event) { queued_.push_back(event); }

// At least 1 each way, so that toPixels() never divides by zero when a window reports no size.
void SdlInput::setWindowSize(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
  windowSize_ = {std::max(windowWidth, 1), std::max(windowHeight, 1)};
  pixelSize_ = {std::max(pixelWidth, 1), std::max(pixelHeight, 1)};
}

void SdlInput::input() {
  for (const SDL_Event& e : queued_) translate(e);
  queued_.clear();
  updateStick();
}

// Mouse positions come in window units, which differ from pixels on a high-density display: with a
// 1280x720 window and a 2560x1440 drawable, (100, 50) becomes (200, 100).
glm::vec2 SdlInput::toPixels(float x, float y) const { return glm::vec2(x, y) * (pixelSize_ / windowSize_); }

void SdlInput::translate(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      key(e, e.type == SDL_KEYDOWN);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      controllerButton(e, e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) padStick_.x = axisValue(e.caxis.value);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) padStick_.y = -axisValue(e.caxis.value);  // SDL's y points down
      break;
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) controllers_.push_back(c);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      std::erase_if(controllers_, [&](SDL_GameController* c) {
        // `which` is an instance id in this event, but a device index in the added event above, so
        // the two cannot be compared with each other.
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != e.cdevice.which) return false;
        SDL_GameControllerClose(c);
        return true;
      });
      padStick_ = {0.f, 0.f};
      // Held entries do not say which controller they came from, so losing one controller lets go
      // of the buttons of all of them. Buttons have codes from kPadCode downwards and keys have
      // codes above it, which is how the two are told apart here and on loss of focus.
      std::erase_if(held_, [](const Held& h) { return h.code <= kPadCode; });
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches arrive as finger events; SDL's mouse copies of them would press twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      input_.pushPointer({e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::Down : PointerEvent::Kind::Up,
                          toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), kMouseId});
      break;
    case SDL_MOUSEMOTION:
      // Moves count only while the left button is down, so plain hovering sends nothing.
      if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK)) break;
      input_.pushPointer({PointerEvent::Kind::Move,
                          toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)), kMouseId});
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const PointerEvent::Kind kind = e.type == SDL_FINGERDOWN   ? PointerEvent::Kind::Down
                                      : e.type == SDL_FINGERUP ? PointerEvent::Kind::Up
                                                               : PointerEvent::Kind::Move;
      // Starts at 1 to stay clear of the mouse's id 0. The mask keeps 30 bits, so the sum always
      // fits an int: finger 5 becomes pointer 6.
      const int id = 1 + static_cast<int>(e.tfinger.fingerId & 0x3fffffff);
      if (kind == PointerEvent::Kind::Down) input_.setDevice(InputDevice::Touch);
      // Finger positions run from 0 to 1 across the window, so they scale by the pixel size
      // directly, without toPixels().
      input_.pushPointer({kind, glm::vec2(e.tfinger.x, e.tfinger.y) * pixelSize_, id});
      break;
    }
    case SDL_WINDOWEVENT:
      // Keys released while another window had the focus never send their key-up.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        std::erase_if(held_, [](const Held& h) { return h.code > kPadCode; });
        input_.loseFocus();
      }
      break;
    default:
      break;
  }
}

// The old entry goes first in either case: a repeated key-down cannot leave two entries, and a
// release is simply the removal.
void SdlInput::hold(int code, const std::string& name, const char* positionName, bool down) {
  std::erase_if(held_, [&](const Held& h) { return h.code == code; });
  if (down && !name.empty()) held_.push_back({code, name, positionName ? positionName : ""});
}

void SdlInput::key(const SDL_Event& e, bool down) {
  const SDL_Keysym& k = e.key.keysym;
  const std::string name = keyName(k);
  // Held by key position, so a release is matched even if the layout changed meanwhile.
  // The position's name too, so that WASD stays a cross on every layout.
  hold(static_cast<int>(k.scancode), name, SDL_GetScancodeName(k.scancode), down);
  // Repeats refresh the held entry above but do not press again.
  if (!down || e.key.repeat) return;
  input_.setDevice(InputDevice::Keyboard);
  const bool systemBack = k.sym == SDLK_AC_BACK || k.scancode == SDL_SCANCODE_AC_BACK;
  if (systemBack || input_.bindings().isBound(InputBindings::kBack, name)) input_.pressBack();
  if (!name.empty()) input_.pressKey(name);
}

void SdlInput::controllerButton(const SDL_Event& e, bool down) {
  const int b = e.cbutton.button;
  const char* name = buttonName(b);
  // Subtracting the button number gives each button its own code, none of which can meet a key's
  // scancode as long as kPadCode is below zero.
  hold(kPadCode - b, name ? name : "", nullptr, down);
  if (!down || !name) return;
  input_.setDevice(InputDevice::Controller);
  if (input_.bindings().isBound(InputBindings::kBack, name)) input_.pressBack();
  input_.pressKey(name);
}

// A key counts under either of its names. On a French layout the key in the W position says Z, so
// it matches a binding to W by position and one to Z by name.
bool SdlInput::held(const char* action) const {
  const InputBindings& bindings = input_.bindings();
  for (const Held& h : held_) {
    if (bindings.isBound(action, h.name) || bindings.isBound(action, h.position)) return true;
  }
  return false;
}

void SdlInput::updateStick() {
  // While a binding screen listens, the keys it is given must not walk anyone about.
  const bool listening = input_.listening();
  auto axis = [&](const char* plus, const char* minus) {
    // Opposite keys held together cancel to 0.
    return listening ? 0.f : static_cast<float>(held(plus) - held(minus));
  };
  const glm::vec2 keys(axis(InputBindings::kTurnRight, InputBindings::kTurnLeft),
                       axis(InputBindings::kMoveForward, InputBindings::kMoveBackward));
  const float padLength = glm::length(padStick_);
  if (keys != glm::vec2(0.f)) {
    // Full deflection: a diagonal is as far out as a straight push, as on a round stick.
    input_.setStickOverride(glm::normalize(keys));
    overriding_ = true;
  } else if (padLength > kDeadZone) {
    // The device changes here and not on the axis event, so that a stick trembling inside the dead
    // zone does not take over from the keyboard.
    input_.setDevice(InputDevice::Controller);
    // Rescaled so that the push starts from zero at the edge of the dead zone.
    const float travel = std::min((padLength - kDeadZone) / (1.f - kDeadZone), 1.f);
    // Direction times travel: a push halfway between the dead zone and full reach gives 0.5. A
    // corner reading longer than 1 is capped at full deflection.
    input_.setStickOverride(padStick_ / padLength * travel);
    overriding_ = true;
  } else if (overriding_) {
    // Released once, and only if it was set here, so an override that a script's `stick` command
    // put in place survives while keys and controller are idle.
    input_.releaseStickOverride();
    overriding_ = false;
  }
}

}  // namespace wt
