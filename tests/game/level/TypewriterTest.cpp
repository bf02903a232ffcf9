// The tutorial typewriter: its timings, the next button between texts, the log lines and
// the hand-over to the level's start.
#include <algorithm>
#include <cmath>

#include "LevelFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/level/LevelManager.h"
#include "game/level/TypewriterText.h"

namespace wt::test {
namespace {

// Index 1 is story 2, whose typewriter sits on the object Tutorial2.
constexpr int kStory2 = 1;  // three tutorial texts

class TypewriterTest : public LevelFixture {
 protected:
  // Object names count from one and story_ from zero. The accessors below build on this path, so
  // open() has to set story_ first; without it they would look at Tutorial1.
  std::string base() { return "UI/TutorialPanel/Tutorial" + std::to_string(story_ + 1); }
  void open(int story) {
    story_ = story;
    openLevel(story);
  }
  TypewriterText& typewriter() { return *object(base()).get<TypewriterText>(); }
  Text& display() { return *typewriter().TypewriterDisplayText; }
  // Gives null once the typewriter has dropped its button, so ask for it again after each text
  // instead of keeping the pointer.
  Button* next() { return typewriter().NextButton.get(); }
  // Whole frames of 1/60 s between two scaled times.
  static int framesBetween(double from, double to) { return static_cast<int>(std::lround((to - from) * 60.0)); }
  int typingSounds() {
    return static_cast<int>(std::count_if(world.sounds.begin(), world.sounds.end(), [&](const TestWorld::Sound& s) {
      return s.source == "Tutorial" + std::to_string(story_ + 1) && s.clip == "sounds/ui/typing.wav";
    }));
  }
  int story_ = 0;
};

// Follows three texts from the start of the tutorial to the running level. Times are measured in
// whole frames between two readings of scaled time, so a delay that is off by one frame fails.
TEST_F(TypewriterTest, TypesEachTextAndWaitsForTheNextButton) {
  open(kStory2);
  const std::vector<std::string> texts = typewriter().TutorialString;
  ASSERT_EQ(texts.size(), 3u);
  framesUntil([&] { return typewriter().a == 1; });
  const double started = now();
  EXPECT_FALSE(shown(base() + "/PleaseWait"));

  for (size_t i = 0; i < texts.size(); ++i) {
    // The first text is timed from the start of the typewriter, the later ones from the click. The
    // click's own time is needed because ten more frames run after it before the loop comes round
    // again; now() would make the wait look ten frames short.
    const double pressed = i == 0 ? started : clickTime();
    const bool last = i + 1 == texts.size();
    EXPECT_EQ(next() == nullptr, last) << "the button goes when the last text starts";
    if (next()) {
      EXPECT_FALSE(next()->interactable);
    }
    framesUntil([&] { return display().text.size() == 1; });
    EXPECT_EQ(framesBetween(pressed, now()), 48) << "first character 0.8 s after the press, text " << i;
    EXPECT_EQ(display().color, glm::vec4(0, 0, 0, 1));  // opaque black despite the fade-out before
    const double first = now();
    framesUntil([&] { return display().text == texts[i]; });
    // The first character is already on screen, so a text of n characters takes n - 1 further
    // steps of 6 frames. One of 50 characters needs 49 * 6 = 294 frames.
    EXPECT_EQ(framesBetween(first, now()), static_cast<int>(texts[i].size() - 1) * 6) << "0.1 s a character";
    if (!last) {
      EXPECT_EQ(logCount("complete"), i + 1);
      EXPECT_TRUE(next()->interactable);
      ASSERT_TRUE(click("TutorialNextButton"));
      // The fade-out of the finished text plays before the next one starts.
      frames(10);
      EXPECT_LT(display().color.a, 1.f);
    }
  }
  // Three texts leave two such lines, because the last one logs the closing line instead. That
  // line contains the same word, so the count has to compare whole lines.
  EXPECT_EQ(logCount("complete"), 2u);
  EXPECT_TRUE(logged("All tutorials are complete"));
  EXPECT_GT(typingSounds(), 0);
  const double done = now();
  // A Ref turns empty when its object is destroyed, which lets the loop further down see the host
  // go without touching a dead object.
  const Ref<SceneObject> host(&object(base()));
  frames(1);
  EXPECT_TRUE(shown(base() + "/PleaseWait"));
  framesUntil([&] { return !object("UI/TutorialPanel").activeSelf(); });
  // 1.9 s * 60 = 114 frames. The host follows at 2 s, or 120 frames, so it outlives the start of
  // the level by six frames.
  EXPECT_EQ(framesBetween(done, now()), 114) << "the level starts 1.9 s after the last text";
  EXPECT_TRUE(object("World/Stories/Story2").activeSelf());
  framesUntil([&] { return !host; }, 100);
  EXPECT_EQ(framesBetween(done, now()), 120) << "its host goes 2 s after the last text";
}

TEST_F(TypewriterTest, ASingleTextHasNoNextButtonAndStartsTheLevelByItself) {
  open(0);
  // The shipped texts are replaced before the test runs a frame of its own. After that one frame
  // the next button must be gone, since the first text is also the last.
  typewriter().TutorialString = {"Go!"};
  frames(1);
  EXPECT_EQ(world.find("TutorialNextButton"), nullptr);
  // From its start "Go!" needs 48 frames until the first character and 2 * 6 for the other two, 60
  // in all, so the limit of 200 leaves ample room.
  framesUntil([&] { return logged("All tutorials are complete"); }, 200);
  EXPECT_FALSE(logged("complete"));
  frames(114);
  EXPECT_FALSE(object("UI/TutorialPanel").activeSelf());
  EXPECT_TRUE(object("World/Stories/Story1").activeSelf());
}

TEST_F(TypewriterTest, APauseHoldsTheTypingAndResumeStaysReachable) {
  open(kStory2);
  // Stopping at five characters pauses in the middle of a text, with more still to type.
  framesUntil([&] { return display().text.size() == 5; });
  ASSERT_TRUE(click("PauseButton"));
  const std::string held = display().text;
  // At 6 frames a character, typing that ignored the pause would add about 20 characters in these
  // 120 frames.
  frames(120);
  EXPECT_EQ(display().text, held);
  ASSERT_TRUE(click("ResumeButton"));
  // Twelve frames are two typing steps, so at least one more character is due wherever in a step
  // the pause fell.
  frames(12);
  EXPECT_GT(display().text.size(), held.size());
}

}  // namespace
}  // namespace wt::test

namespace wt::test {
namespace {

// The tutorial names the keys of the device in use, as they are bound when the text starts.
class TutorialKeysTest : public LevelFixture {
 protected:
  std::string firstText(int story) {
    openLevel(story);
    TypewriterText& t = *object("UI/TutorialPanel/Tutorial" + std::to_string(story + 1)).get<TypewriterText>();
    // Log lines pile up over the cases of one test, so the wait is for one line more than before
    // and not for the first one.
    const size_t before = logCount("complete");  // the first text of every story here has a next one
    framesUntil([&] { return logCount("complete") > before; });
    return t.TypewriterDisplayText->text;
  }
};

TEST_F(TutorialKeysTest, EachDeviceReadsItsOwnVersion) {
  struct Case {
    const char* name;
    InputDevice device;
    int story;
    const char* starts;
  };
  const Case cases[] = {
      {"touch keeps the joystick", InputDevice::Touch, 0, "Welcome to the island! Push the joystick up"},
      {"keyboard names the keys", InputDevice::Keyboard, 0, "Welcome to the island! Hold W to run, and A or D to turn."},
      {"controller names the stick", InputDevice::Controller, 0, "Welcome to the island! Push the left stick up"},
      {"controller buttons in the keyboard's version", InputDevice::Controller, 1, "Press Y once for the axe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the level opens, because the text takes its wording from the device in use when
    // it starts.
    world.input.setDevice(c.device);
    const std::string shown = firstText(c.story);
    // Searching backwards from position 0 can match just at the very start, so this is a prefix
    // test: 0 means the text begins with the expected words.
    EXPECT_EQ(shown.rfind(c.starts, 0), 0u) << shown;
  }
}

TEST_F(TutorialKeysTest, ARebindingBeforeTheTextStartsIsWhatItNames) {
  world.input.setDevice(InputDevice::Keyboard);
  world.input.bindings().bind("ChangeTool", InputBindings::Key1, "R");
  EXPECT_EQ(firstText(1), "Press R once for the axe, twice for the hammer, a third time to put it away.");
}

}  // namespace
}  // namespace wt::test
