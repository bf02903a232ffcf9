#include "engine/ui/UiExtension.h"

#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ScriptCommands.h"
#include "engine/input/InputState.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTrace.h"

namespace wt {

namespace {

constexpr int kScriptPointer = 1000;  // apart from the mouse (0) and the fingers

void collectNamed(SceneObject& o, const std::string& name, std::vector<SceneObject*>& out) {
  if (!o.alive()) return;
  if (o.name() == name) out.push_back(&o);
  for (SceneObject* child : o.children()) collectNamed(*child, name, out);
}

// The button a script means by a name: an active one if any, else a hidden one (so the
// trace can say it is hidden). The walk over the tree happens once per command, not per frame.
Button* buttonNamed(Runtime& runtime, const std::string& name, bool& objectExists) {
  if (SceneObject* o = runtime.find(name); o && o->get<Button>()) {
    objectExists = true;
    return o->get<Button>();
  }
  std::vector<SceneObject*> named;
  for (SceneObject* root : runtime.roots()) collectNamed(*root, name, named);
  objectExists = !named.empty();
  Button* hidden = nullptr;
  for (SceneObject* o : named) {
    Button* b = o->get<Button>();
    if (b && o->activeInHierarchy()) return b;
    if (b && !hidden) hidden = b;
  }
  return hidden;
}

}  // namespace

void addClickCommand(ScriptCommands& script, Runtime& runtime, UiSystem& ui, InputState& input) {
  // Three frames: press, release, then done, so that the next command sees what the click did
  // (a `click` that closes a pop-up lets the following `click` reach the button below it).
  struct Pending {
    int step = 0;
    glm::vec2 at{0.f};
  };
  auto pending = std::make_shared<Pending>();
  script.addCommand("click", [&runtime, &ui, &input, pending](const ScriptCommand& cmd, bool first) {
    if (!first) {
      if (pending->step == 2) return ScriptResult::done();
      pending->step = 2;
      input.pushPointer({PointerEvent::Kind::Up, pending->at, kScriptPointer});  // where the press was
      return ScriptResult::pending();
    }
    const std::string& name = cmd.args.at(0);
    bool exists = false;
    Button* button = buttonNamed(runtime, name, exists);
    if (!exists) return ScriptResult::failed("no object named \"" + name + "\"");
    if (!button) return ScriptResult::failed("\"" + name + "\" is not a button");
    ui.layout();  // a scene may have loaded since the last layout
    if (const char* why = ui.clickRefusal(*button)) {
      traceClickIgnored(runtime, button->object(), why);
      return ScriptResult::done();
    }
    pending->at = button->placement().centre();
    pending->step = 1;
    input.pushPointer({PointerEvent::Kind::Down, pending->at, kScriptPointer});
    return ScriptResult::pending();
  });
}

LayerStart uiExtension() {
  return [](LayerContext& context) {
    auto ui = std::make_shared<UiSystem>(*context.runtime);
    context.runtime->addSubsystem(ui.get());
    if (context.commands && context.input) addClickCommand(*context.commands, *context.runtime, *ui, *context.input);
    context.atExit.push_back([ui]() mutable { ui.reset(); });
  };
}

}  // namespace wt
