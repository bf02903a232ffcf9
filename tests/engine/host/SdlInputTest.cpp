// The windowed platform's event translation: what a player's keys, controller, mouse and
// fingers become in the frame's input state.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <vector>

#include "engine/host/SdlInputInternal.h"
#include "engine/input/InputState.h"

namespace wt {
namespace {

// Feeds hand-built SDL events through SdlInput and reads the result from the InputState it writes
// to. The helpers fill in an event's type and the few fields a test needs, leaving the rest zero.
// Each simulated frame queues its events, resets the input state's one-frame data and then
// translates the queue. Key presses, pointer events and the stick's release are momentary, while
// held keys and stick positions carry over from frame to frame, so later steps in a test depend on
// earlier ones.
SDL_Event keyEvent(bool down, SDL_Scancode scancode, SDL_Keycode sym, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

SDL_Event buttonEvent(bool down, SDL_GameControllerButton button) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.button = static_cast<Uint8>(button);
  return e;
}

SDL_Event axisEvent(SDL_GameControllerAxis axis, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = static_cast<Uint8>(axis);
  e.caxis.value = value;
  return e;
}

class SdlInputTest : public ::testing::Test {
 protected:
  // One frame: the input state's fresh slate, then the queued events.
  void frame(const std::vector<SDL_Event>& events = {}) {
    for (const SDL_Event& e : events) sdl.queue(e);
    // The reset has to come before the translation; the other way round it would wipe the presses
    // just delivered, and no test would see them.
    input.input();
    sdl.input();
  }

  InputState input;
  // Declared after the input state because it is constructed from it, and members are initialised
  // in order of declaration.
  SdlInput sdl{input};
};

TEST_F(SdlInputTest, BackKeysAndKeyNamesLastOneFrame) {
  struct Case {
    const char* what;
    SDL_Event event;
    bool back;
    // Null where the table makes no claim about a key name.
    const char* name;
  };
  // Letters are named by the layout's symbol, not the key's place on the board: scancode A with
  // symbol q is "Q".
  const Case cases[] = {
      {"escape", keyEvent(true, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), true, "Escape"},
      {"system back", keyEvent(true, SDL_SCANCODE_AC_BACK, SDLK_AC_BACK), true, nullptr},
      {"controller back", buttonEvent(true, SDL_CONTROLLER_BUTTON_BACK), true, "Pad_Back"},
      {"controller A", buttonEvent(true, SDL_CONTROLLER_BUTTON_A), false, "Pad_A"},
      {"controller start", buttonEvent(true, SDL_CONTROLLER_BUTTON_START), false, "Pad_Start"},
      {"letter", keyEvent(true, SDL_SCANCODE_E, SDLK_e), false, "E"},
      {"letter of another layout", keyEvent(true, SDL_SCANCODE_A, SDLK_q), false, "Q"},
      {"space", keyEvent(true, SDL_SCANCODE_SPACE, SDLK_SPACE), false, "Space"},
      {"return", keyEvent(true, SDL_SCANCODE_RETURN, SDLK_RETURN), false, "Return"},
      {"F12", keyEvent(true, SDL_SCANCODE_F12, SDLK_F12), false, "F12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frame({c.event});
    EXPECT_EQ(input.backKeyDown(), c.back);
    if (c.name) {
      EXPECT_TRUE(input.keyDown(c.name));
    }
    // An empty frame shows that the press is gone even though no release was sent.
    frame();
    EXPECT_FALSE(input.backKeyDown());
    if (c.name) {
      EXPECT_FALSE(input.keyDown(c.name));
    }
  }
  // Auto-repeat and releases are not presses.
  frame({keyEvent(true, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, true), keyEvent(false, SDL_SCANCODE_P, SDLK_p)});
  EXPECT_FALSE(input.backKeyDown());
  EXPECT_FALSE(input.keyDown("Escape"));
  EXPECT_FALSE(input.keyDown("P"));
}

TEST_F(SdlInputTest, HeldKeysPushTheStickAtFullDeflectionAndReleaseItOnce) {
  frame({keyEvent(true, SDL_SCANCODE_W, SDLK_w)});
  ASSERT_TRUE(input.stickOverridden());
  EXPECT_FLOAT_EQ(input.stickOverride().x, 0.f);
  EXPECT_FLOAT_EQ(input.stickOverride().y, 1.f);

  frame({keyEvent(true, SDL_SCANCODE_RIGHT, SDLK_RIGHT)});  // arrows and letters mix
  // Two directions at once are scaled to length 1, so each part is 1 / sqrt(2) = 0.7071 and a
  // diagonal is no stronger than a single key.
  EXPECT_NEAR(input.stickOverride().x, 0.7071f, 1e-3f);
  EXPECT_NEAR(input.stickOverride().y, 0.7071f, 1e-3f);

  frame();  // still held without new events
  EXPECT_TRUE(input.stickOverridden());

  frame({keyEvent(false, SDL_SCANCODE_W, SDLK_w), keyEvent(true, SDL_SCANCODE_A, SDLK_a)});
  // W is up, while Right, held since the second frame, and A give 1 - 1 = 0. A push that cancels
  // to nothing counts as a release, as if the keys had been let go.
  EXPECT_FALSE(input.stickOverridden());  // left and right cancel out
  EXPECT_TRUE(input.takeStickRelease());

  frame({keyEvent(false, SDL_SCANCODE_A, SDLK_a)});
  ASSERT_TRUE(input.stickOverridden());
  // Right was never released, so it takes effect again as soon as A stops opposing it.
  EXPECT_FLOAT_EQ(input.stickOverride().x, 1.f);

  frame({keyEvent(false, SDL_SCANCODE_RIGHT, SDLK_RIGHT)});
  EXPECT_FALSE(input.stickOverridden());
  EXPECT_TRUE(input.takeStickRelease());
  frame();
  // The release was taken above, and an idle frame with nothing held does not raise another.
  EXPECT_FALSE(input.takeStickRelease());

  // Losing the focus lets go of keys whose release the window will never hear.
  frame({keyEvent(true, SDL_SCANCODE_S, SDLK_s)});
  EXPECT_FLOAT_EQ(input.stickOverride().y, -1.f);
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  // No key-up for S is sent, so the focus event alone has to clear the held key.
  frame({focus});
  EXPECT_FALSE(input.stickOverridden());
}

TEST_F(SdlInputTest, ControllerStickHasADeadZoneAndLeavesTheScriptsOverrideAlone) {
  // SDL axes reach 32767 at full tilt, so 3000 is about 0.09.
  frame({axisEvent(SDL_CONTROLLER_AXIS_LEFTX, 3000)});  // drift, inside the dead zone
  EXPECT_FALSE(input.stickOverridden());

  frame({axisEvent(SDL_CONTROLLER_AXIS_LEFTX, 32767), axisEvent(SDL_CONTROLLER_AXIS_LEFTY, 0)});
  ASSERT_TRUE(input.stickOverridden());
  EXPECT_NEAR(input.stickOverride().x, 1.f, 1e-4f);

  frame({axisEvent(SDL_CONTROLLER_AXIS_LEFTX, 0), axisEvent(SDL_CONTROLLER_AXIS_LEFTY, -16384)});
  EXPECT_NEAR(input.stickOverride().x, 0.f, 1e-4f);
  // Half tilt is 0.5 raw. Rescaling makes the output start from 0 at the dead zone's edge and
  // still reach 1: with an edge of 0.2, for example, it would be (0.5 - 0.2) / (1 - 0.2) = 0.375.
  EXPECT_GT(input.stickOverride().y, 0.3f);  // SDL's up is negative; the stick's is positive
  EXPECT_LT(input.stickOverride().y, 0.5f);  // rescaled from the edge of the dead zone

  frame({buttonEvent(true, SDL_CONTROLLER_BUTTON_DPAD_LEFT)});  // the d-pad wins over the stick
  // The stick is still tilted up from the frame before, and a normalised mix of the two would
  // leave x short of -1.
  EXPECT_FLOAT_EQ(input.stickOverride().x, -1.f);

  // The stick has to be centred in the same frame, or it would take over again once the d-pad is
  // let go.
  frame({buttonEvent(false, SDL_CONTROLLER_BUTTON_DPAD_LEFT), axisEvent(SDL_CONTROLLER_AXIS_LEFTY, 0)});
  EXPECT_FALSE(input.stickOverridden());
  EXPECT_TRUE(input.takeStickRelease());

  // The script's stick is not released by a platform that never pushed it.
  input.setStickOverride({0.5f, 0.5f});
  frame();
  frame();
  EXPECT_TRUE(input.stickOverridden());
  EXPECT_FALSE(input.takeStickRelease());
}

TEST_F(SdlInputTest, MouseAndTouchBecomePointerEventsInPixels) {
  // Mouse positions arrive in window units and are scaled by 1280 / 640 = 2, so (100, 50) becomes
  // (200, 100).
  sdl.setWindowSize(640, 360, 1280, 720);  // a screen of two pixels per window unit
  SDL_Event down{}, hover{}, drag{}, up{}, copy{}, right{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = 100, down.button.y = 50;
  hover.type = SDL_MOUSEMOTION;
  hover.motion.x = 120, hover.motion.y = 60;
  drag = hover;
  // The button mask is all that sets the drag apart from the hover; motion without a held button
  // yields no pointer event.
  drag.motion.state = SDL_BUTTON_LMASK;
  up.type = SDL_MOUSEBUTTONUP;
  up.button.button = SDL_BUTTON_LEFT;
  up.button.x = 130, up.button.y = 70;
  copy = down;
  // The finger event already reports the touch, so letting this copy through would count it twice.
  copy.button.which = SDL_TOUCH_MOUSEID;  // SDL's mouse copy of a touch
  right = down;
  right.button.button = SDL_BUTTON_RIGHT;
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 7;
  // Finger positions are fractions of the window: 0.5 * 1280 = 640 and 0.25 * 720 = 180.
  finger.tfinger.x = 0.5f, finger.tfinger.y = 0.25f;

  frame({down, hover, drag, up, copy, right, finger});
  const auto& events = input.pointerEvents();
  // Seven events go in and four come out: the hover, the touch's mouse copy and the right button
  // are dropped.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].kind, PointerEvent::Kind::Down);
  EXPECT_EQ(events[0].position, glm::vec2(200, 100));
  EXPECT_EQ(events[1].kind, PointerEvent::Kind::Move);
  EXPECT_EQ(events[1].position, glm::vec2(240, 120));
  EXPECT_EQ(events[2].kind, PointerEvent::Kind::Up);
  // Down and up share an id so that a press can be followed to its end, and a finger gets a
  // different one so that the two never mix.
  EXPECT_EQ(events[0].id, events[2].id);
  EXPECT_EQ(events[3].kind, PointerEvent::Kind::Down);
  EXPECT_EQ(events[3].position, glm::vec2(640, 180));
  EXPECT_NE(events[3].id, events[0].id);

  frame();
  EXPECT_TRUE(input.pointerEvents().empty());
}

}  // namespace
}  // namespace wt
