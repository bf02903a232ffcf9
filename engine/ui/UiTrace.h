#pragma once
// The UI's trace events: `click` when a button is clicked and `click-ignored` with the
// reason when a tap, a shortcut or the script could not click one.
namespace wt {

class Runtime;
class SceneObject;

inline constexpr const char* kHidden = "hidden";
inline constexpr const char* kCovered = "covered";
inline constexpr const char* kNotInteractable = "not interactable";
inline constexpr const char* kOffScreen = "off screen";

void traceClick(Runtime& runtime, const SceneObject& button);
void traceClickIgnored(Runtime& runtime, const SceneObject& button, const char* reason);

}  // namespace wt
