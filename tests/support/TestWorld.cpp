/*
 * Wires the engine's services into one runtime and records what they report. The constructor
 * registers the components and provides every service before it creates the scene manager, so
 * scenes load into a complete world. Log lines, saves and played sounds then pile up in public
 * members, each sound stamped with its frame, while frames() moves the clock on.
 */
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include "engine/host/EngineComponents.h"
#include "engine/prefs/DataDir.h"
#include "game/GameComponents.h"

namespace wt::test {

TestWorld::TestWorld(std::filesystem::path dir)
    : dataDir(dir.empty() ? temp.path() / "data" : dir),
      content({temp.path() / "content", WT_CONTENT_DIR, WT_GENERATED_DIR}),
      prefs(dataDir / kPrefsFileName),
      audio([this] { return runtime.time().unscaledTime; }) {
  registerEngineComponents();
  registerGameComponents();
  runtime.log().addSink([this](LogLevel, std::string_view t) { logLines.emplace_back(t); });
  prefs.onSaved = [this] { ++saves; };
  prefs.load();
  runtime.setPrefs(&prefs);
  runtime.provide<Content>(&content);
  quality = std::make_unique<QualityLevels>(QualityLevels::fromJson(*content.json("quality.json")));
  runtime.provide<QualityLevels>(quality.get());
  audio.onPlay = [this](const std::string& s, const std::string& c) {
    sounds.push_back({s, c, runtime.time().frameCount});
  };
  runtime.provide<AudioDevice>(&audio);
  runtime.addSubsystem(&input);
  runtime.provide<InputState>(&input);
  runtime.provide<Language>(&language);
  scenes = std::make_unique<SceneManager>(runtime, content);
}

// The runtime holds pointers to members declared after it, which are destroyed before it, so it
// has to shut down while they still exist.
TestWorld::~TestWorld() { runtime.shutdown(); }

void TestWorld::frames(int n, float dt) {
  for (int i = 0; i < n; ++i) runtime.frame(dt);
}

void TestWorld::load(const std::string& name) {
  ASSERT_TRUE(scenes->loadNow(name)) << scenes->lastError();
}

void TestWorld::loadText(const std::string& json) {
  // A new number for each call gives every text its own scene file and name.
  const std::string name = "TestScene" + std::to_string(++textScenes_);
  temp.write("content/scenes/" + name + ".json", json);
  load(name);
}

}  // namespace wt::test
