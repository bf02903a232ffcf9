/*
 * Drives a headless world one fixed-length frame at a time on behalf of the level tests. The
 * constructor brings up the start scene, and a test then stores a story, loads the level, clicks
 * through its texts and waits out the start delay, in that order. A click is queued in the pointer
 * feed and reaches the UI in the input step of the next frame. The lookups read live scene, store
 * and log state, and throw when a required object or component is absent.
 */
#include "LevelFixture.h"

#include <algorithm>
#include <iostream>

#include "engine/input/InputState.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/FadeTransition.h"
#include "game/level/GameUIControl.h"
#include "game/level/LevelManager.h"
#include "game/level/TypewriterText.h"

namespace wt::test {

LevelFixture::LevelFixture() {
  // Added ahead of the UI system, so a queued tap is in the input state before the UI reads it in
  // the same frame.
  world.runtime.addSubsystem(&pointer);
  ui = std::make_unique<UiSystem>(world.runtime);
  world.runtime.addSubsystem(ui.get());
  world.runtime.provide<AdsMediation>(&ads);
  // The start scene's first frame creates the service objects and seeds the store.
  world.load("Splash");
  frames(1);
}

LevelFixture::~LevelFixture() {
  // The world is declared before the UI and the feed and so outlives them; the raw pointers it was
  // given must be withdrawn here.
  world.runtime.shutdown();
  world.runtime.removeSubsystem(ui.get());
  world.runtime.removeSubsystem(&pointer);
}

void LevelFixture::openLevel(int story) {
  world.prefs.setInt("StorySelected", story);
  world.load("Level");
}

void LevelFixture::typeOutTutorial() {
  // The log keeps lines from levels opened earlier in the same world, so completion means one line
  // more than at entry. The guard turns a stuck tutorial into a failed assertion instead of an
  // endless loop.
  const size_t before = logCount("All tutorials are complete");
  for (int guard = 0; guard < 20000 && logCount("All tutorials are complete") == before; ++guard) {
    SceneObject* next = world.find("TutorialNextButton");
    Button* button = next ? next->get<Button>() : nullptr;
    if (button && button->interactable) {
      ASSERT_TRUE(click("TutorialNextButton"));
    } else {
      frames(1);
    }
  }
  ASSERT_EQ(logCount("All tutorials are complete"), before + 1) << ::testing::PrintToString(world.logLines);
}

void LevelFixture::startLevel(int story) {
  openLevel(story);
  typeOutTutorial();
  // The level's start waits 1.9 s: 114 frames of 1/60 s.
  frames(114);
  ASSERT_FALSE(object("UI/TutorialPanel").activeSelf());
}

bool LevelFixture::click(const std::string& name) {
  SceneObject* o = world.find(name);
  Button* button = o ? o->get<Button>() : nullptr;
  if (!button) return false;
  // Fresh placements are needed both for the refusal check and for the centre tapped below.
  ui->layout();
  if (const char* why = ui->clickRefusal(*button)) {
    std::cerr << "click " << name << " refused: " << why << "\n";
    return false;
  }
  const glm::vec2 at = button->placement().centre();
  // Press and release fall in separate frames, so a successful click advances the game by two
  // frames and a refused one by none.
  pointer.push({PointerEvent::Kind::Down, at, 7});
  frames(1);
  pointer.push({PointerEvent::Kind::Up, at, 7});
  frames(1);
  clickTime_ = now();
  return true;
}

int LevelFixture::framesUntil(const std::function<bool()>& done, int limit) {
  int n = 0;
  // The condition is tested before a frame runs: 0 means it already held, while the limit may also
  // mean it never did.
  while (n < limit && !done()) {
    frames(1);
    ++n;
  }
  return n;
}

std::string LevelFixture::fadeTarget() {
  FadeTransition* fade = world.runtime.service<FadeTransition>();
  return fade && fade->alive() && fade->running() ? fade->target() : std::string();
}

bool LevelFixture::logged(const std::string& line) const { return logCount(line) > 0; }

size_t LevelFixture::logCount(const std::string& line) const {
  return static_cast<size_t>(std::count(world.logLines.begin(), world.logLines.end(), line));
}

LevelManager& LevelFixture::level() {
  auto* c = world.component<LevelManager>("GameManager");
  if (!c) throw std::runtime_error("no LevelManager on GameManager");
  return *c;
}

GameUIControl& LevelFixture::hud() {
  auto* c = world.component<GameUIControl>("GameManager");
  if (!c) throw std::runtime_error("no GameUIControl on GameManager");
  return *c;
}

SceneObject& LevelFixture::object(const std::string& path) {
  // "UI/HUD/HitButton" splits into the root "UI" and the child path "HUD/HitButton". A root
  // without that child does not end the search, as a later root may share its name.
  const size_t slash = path.find('/');
  const std::string root = path.substr(0, slash);
  for (SceneObject* r : world.runtime.roots()) {
    if (r->name() != root) continue;
    SceneObject* o = slash == std::string::npos ? r : r->findChild(path.substr(slash + 1));
    if (o) return *o;
  }
  throw std::runtime_error("no object at " + path);
}

SceneObject& LevelFixture::player() {
  // Store keys count stories from one: index 2 reads "Story3Player". An index outside the list
  // throws through at().
  const int p = world.prefs.getInt("Story" + std::to_string(level().CurrentStory + 1) + "Player");
  return *level().Players.at(static_cast<size_t>(p));
}

}  // namespace wt::test
