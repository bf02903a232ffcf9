/*
 * Polls one key each frame and turns its press into a click on the button beside it, once the UI
 * system has no objection.
 */
#include "game/level/ShortcutKey.h"

#include "engine/core/Runtime.h"
#include "engine/input/InputState.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTrace.h"

namespace wt {

void ShortcutKey::describe(Fields& f) { f.field("key", &ShortcutKey::key); }

void ShortcutKey::update() {
  const InputState* input = runtime().service<InputState>();
  if (key.empty() || !input || !input->keyDown(key)) return;
  Button* button = object().get<Button>();
  UiSystem* ui = runtime().subsystem<UiSystem>();
  if (!button || !ui) return;
  // Null means nothing blocks the click; otherwise the reason is traced and the press is dropped.
  if (const char* why = ui->clickRefusal(*button)) {
    traceClickIgnored(runtime(), object(), why);
    return;
  }
  button->click();
}

}  // namespace wt
