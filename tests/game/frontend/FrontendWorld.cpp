#include "FrontendWorld.h"

#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/host/Script.h"
#include "engine/host/ScriptRunner.h"
#include "engine/ui/FadeTransition.h"
#include "engine/ui/UiExtension.h"

namespace wt::test {

namespace {

// Stands in for the level: the front end only needs the scene to exist at list position 4.
constexpr const char* kLevelStandIn = R"({"objects": [{"name": "LevelStandIn"}]})";

// 36000 frames, ten minutes of game time at 1/60 s each; it ends a script that waits for something
// that never comes.
constexpr int kScriptFrameLimit = 60 * 600;

}  // namespace

void CountingAds::showInterstitial() {
  // An entry is added even with no fade service, as false, because the length of this list is the
  // interstitial count.
  const FadeTransition* fade = runtime_.service<FadeTransition>();
  duringFade.push_back(fade && fade->running());
}

// Members are built in the header's order: world comes first, since the trace path lies in its
// temp directory and the trace, ads and UI take its runtime.
FrontendWorld::FrontendWorld(std::filesystem::path dataDir)
    : world(std::move(dataDir)),
      tracePath((world.temp.path() / "trace.jsonl").string()),
      trace(world.runtime, tracePath),
      ui(world.runtime) {
  world.temp.write("content/scenes/Level.json", kLevelStandIn);
  world.runtime.provide<Viewport>(&viewport);
  world.runtime.provide<Trace>(&trace);
  world.runtime.provide<TraceSink>(&trace);
  world.runtime.provide<AdsMediation>(&ads);
  world.runtime.addSubsystem(&ui);
  world.scenes->onLoaded = [this](const std::string& name, int index) {
    trace.event("scene", {{"name", name}, {"index", index}});
  };
}

FrontendWorld::~FrontendWorld() {
  // The trace, ads and UI are destroyed before world, so the runtime is shut down here while the
  // objects it points to still exist.
  world.runtime.shutdown();
  world.runtime.removeSubsystem(&ui);
}

void FrontendWorld::boot() {
  world.load("Splash");
  world.frames(1);
}

void FrontendWorld::bootInto(const std::string& scene) {
  boot();
  world.load(scene);
}

void FrontendWorld::play(const std::string& script) {
  ScriptParseResult parsed = parseScript(script);
  // A fatal check only leaves this function; the calling test carries on after it.
  ASSERT_TRUE(parsed.error.empty()) << parsed.error;
  ScriptRunner runner(world.runtime, trace, world.input, parsed.commands);
  addClickCommand(runner, world.runtime, ui, world.input);
  // The host's order: the script feeds the frame's input before the UI reads it.
  world.runtime.removeSubsystem(&ui);
  world.runtime.addSubsystem(&runner);
  world.runtime.addSubsystem(&ui);
  int n = 0;
  while (!runner.finished() && n++ < kScriptFrameLimit) world.frames(1);
  // The runner is a local, so it has to leave the runtime before any return below.
  world.runtime.removeSubsystem(&runner);
  if (runner.finished() && !runner.failed()) return;
  std::string recent;
  std::ifstream in(tracePath);
  for (std::string line; std::getline(in, line);) recent = recent.substr(recent.size() > 4000 ? recent.size() - 4000 : 0) + line + "\n";
  FAIL() << (runner.failed() ? "the script failed" : "the script did not finish") << "; the trace ends:\n" << recent;
}

SceneObject* FrontendWorld::object(const std::string& path) const {
  const auto slash = path.find('/');
  SceneObject* root = nullptr;
  for (SceneObject* r : world.runtime.roots()) {
    // The search does not stop at a match: of two live roots with one name, the last wins. Without
    // a slash, substr yields the whole path.
    if (r->alive() && r->name() == path.substr(0, slash)) root = r;
  }
  if (!root || slash == std::string::npos) return root;
  return root->findChild(path.substr(slash + 1));
}

bool FrontendWorld::shown(const std::string& path) const {
  SceneObject* o = object(path);
  return o && o->activeInHierarchy();
}

std::vector<nlohmann::json> FrontendWorld::traced(const std::string& event) const {
  std::vector<nlohmann::json> out;
  std::ifstream in(tracePath);
  std::string line;
  while (std::getline(in, line)) {
    auto j = nlohmann::json::parse(line);
    if (j["event"] == event) out.push_back(j);
  }
  return out;
}

int FrontendWorld::buttonSounds(size_t since) const {
  int n = 0;
  for (size_t i = since; i < world.sounds.size(); ++i) n += world.sounds[i].clip == "sounds/ui/button.wav";
  return n;
}

}  // namespace wt::test
