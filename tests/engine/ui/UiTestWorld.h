#pragma once
// A headless world with the UI system, a window size, a trace to read back and a counter
// component whose operations buttons can bind, for driving the UI with pointer events.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Viewport.h"
#include "engine/host/Script.h"
#include "engine/host/ScriptRunner.h"
#include "engine/host/Trace.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UiExtension.h"
#include "engine/ui/UiSystem.h"
#include "support/TestWorld.h"

namespace wt::test {

class ClickCounter : public Component {
 public:
  static void describe(Fields& f) { f.op("Count", &ClickCounter::Count).op("CountWith", &ClickCounter::CountWith); }
  void Count() { ++clicks; }
  void CountWith(int a) {
    ++clicks;
    lastArg = a;
  }
  int clicks = 0;
  int lastArg = -1;
};

struct UiTestWorld {
  UiTestWorld(int width = 1280, int height = 720) : viewport{width, height} {
    ComponentRegistry::global().add<ClickCounter>("ClickCounter");
    world.runtime.provide<Viewport>(&viewport);
    world.runtime.provide<Trace>(&trace);
    world.runtime.provide<TraceSink>(&trace);
    world.runtime.addSubsystem(&feeder);
    world.runtime.addSubsystem(&ui);
  }
  ~UiTestWorld() {
    world.runtime.shutdown();
    if (script) world.runtime.removeSubsystem(script.get());
  }

  // One frame with these pointer events in its input step.
  void frameWith(std::vector<PointerEvent> events) {
    pending = std::move(events);
    world.frames(1);
  }
  void frameWithKey(const std::string& key) {
    pendingKeys.push_back(key);
    world.frames(1);
  }
  // Plays `text` through a script runner that, like the host's, reads input before the UI.
  void startScript(const std::string& text) {
    ScriptParseResult parsed = parseScript(text);
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    if (script) world.runtime.removeSubsystem(script.get());
    script = std::make_unique<ScriptRunner>(world.runtime, trace, world.input, parsed.commands);
    addClickCommand(*script, world.runtime, ui, world.input);
    world.runtime.removeSubsystem(&ui);
    world.runtime.addSubsystem(script.get());
    world.runtime.addSubsystem(&ui);
  }
  void tap(glm::vec2 at) {
    frameWith({{PointerEvent::Kind::Down, at, 0}});
    frameWith({{PointerEvent::Kind::Up, at, 0}});
  }
  // Trace events of one kind, in order.
  std::vector<nlohmann::json> traced(const std::string& event) const {
    std::vector<nlohmann::json> out;
    std::string line;
    std::ifstream in(tracePath);
    while (std::getline(in, line)) {
      auto j = nlohmann::json::parse(line);
      if (j["event"] == event) out.push_back(j);
    }
    return out;
  }

  TestWorld world;
  Viewport viewport;
  std::string tracePath = (world.temp.path() / "trace.jsonl").string();
  Trace trace{world.runtime, tracePath};
  // Pushes the test's events after InputState clears the frame's, before the UI reads them.
  struct Feeder : Subsystem {
    UiTestWorld* owner;
    explicit Feeder(UiTestWorld* o) : owner(o) {}
    void input() override {
      for (const auto& e : owner->pending) owner->world.input.pushPointer(e);
      for (const auto& k : owner->pendingKeys) owner->world.input.pressKey(k);
      owner->pending.clear();
      owner->pendingKeys.clear();
    }
  } feeder{this};
  std::vector<PointerEvent> pending;
  std::vector<std::string> pendingKeys;
  UiSystem ui{world.runtime};
  std::unique_ptr<ScriptRunner> script;
};

}  // namespace wt::test
