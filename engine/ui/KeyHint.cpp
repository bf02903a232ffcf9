/*
 * Keeps the Text on the same object naming the key or button that triggers an action. start() and
 * update() both go through refresh(), which compares two revision counters with the ones it last
 * wrote for. Only when one of them differs does it build a new string, hintFor() picking the
 * bindings and shownKey() making each one readable.
 */
#include "engine/ui/KeyHint.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Language.h"
#include "engine/ui/Text.h"

namespace wt {

void KeyHint::describe(Fields& f) { f.field("action", &KeyHint::action); }

std::string KeyHint::shownKey(const std::string& key, const Language* language) {
  // A key that isPadKey() accepts must have at least four characters, or substr(4) would throw.
  const std::string name = InputBindings::isPadKey(key) ? key.substr(4) : key;
  return language && !name.empty() ? language->shown(name) : name;
}

std::string KeyHint::hintFor(const InputState& input, const std::string& action, InputDevice device,
                             const Language* language) {
  const InputBindings& b = input.bindings();
  const std::string& first = b.key(action, InputBindings::Key1);
  // The second key counts only when the first is unbound; the two are never listed together.
  const std::string keyboard = shownKey(first.empty() ? b.key(action, InputBindings::Key2) : first, language);
  const std::string pad = shownKey(b.key(action, InputBindings::Pad), language);
  switch (device) {
    case InputDevice::Keyboard: return keyboard;
    case InputDevice::Controller: return pad;
    case InputDevice::Touch: break;
  }
  // With one side empty the sum is just the other side, without brackets; with both empty it is
  // "".
  if (keyboard.empty() || pad.empty()) return keyboard + pad;
  return keyboard + " (" + pad + ")";
}

void KeyHint::start() { refresh(); }

void KeyHint::update() { refresh(); }

void KeyHint::refresh() {
  const InputState* input = runtime().service<InputState>();
  const Language* language = runtime().service<Language>();
  Text* text = object().get<Text>();
  const unsigned languageRevision = language ? language->revision() : 0;
  // Leaving before the revisions are stored means a missing Text or InputState is tried again on
  // the next update.
  if (!input || !text || (input->hintRevision() == shownRevision_ && languageRevision == shownLanguage_)) return;
  shownRevision_ = input->hintRevision();
  shownLanguage_ = languageRevision;
  // The hint is in the player's language already; looking it up again could only go wrong.
  text->localized = false;
  text->text = hintFor(*input, action, input->device(), language);
}

}  // namespace wt
