#include "engine/ui/KeyHint.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

namespace wt {

void KeyHint::describe(Fields& f) { f.field("action", &KeyHint::action); }

std::string KeyHint::shownKey(const std::string& key) {
  return InputBindings::isPadKey(key) ? key.substr(4) : key;
}

std::string KeyHint::hintFor(const InputState& input, const std::string& action, InputDevice device) {
  const InputBindings& b = input.bindings();
  const std::string& first = b.key(action, InputBindings::Key1);
  const std::string& keyboard = first.empty() ? b.key(action, InputBindings::Key2) : first;
  const std::string pad = shownKey(b.key(action, InputBindings::Pad));
  switch (device) {
    case InputDevice::Keyboard: return keyboard;
    case InputDevice::Controller: return pad;
    case InputDevice::Touch: break;
  }
  if (keyboard.empty() || pad.empty()) return keyboard + pad;
  return keyboard + " (" + pad + ")";
}

void KeyHint::start() { refresh(); }

void KeyHint::update() { refresh(); }

void KeyHint::refresh() {
  const InputState* input = runtime().service<InputState>();
  Text* text = object().get<Text>();
  if (!input || !text || input->hintRevision() == shownRevision_) return;
  shownRevision_ = input->hintRevision();
  text->text = hintFor(*input, action, input->device());
}

}  // namespace wt
