#pragma once
// Hooks the UI into a host: the UI system as a frame stage (after the input and the script)
// and the script's `click NAME` command.
#include "engine/core/LayerContext.h"

namespace wt {

class InputState;
class Runtime;
class ScriptCommands;
class UiSystem;

LayerStart uiExtension();

// `click NAME`: presses the pointer at the centre of the button of that name and releases
// it in the next frame, the way a tap does; the command ends a frame later, once the click's
// listeners have run. A hidden, covered or non-interactable button is
// not pressed and the trace says why (`click-ignored`); the command fails only when no object
// of that name exists or it is no button.
void addClickCommand(ScriptCommands& script, Runtime& runtime, UiSystem& ui, InputState& input);

}  // namespace wt
