#pragma once
// The UI's frame stage. In the input step it lays out every canvas, sends the frame's pointer
// events to the top-most visible element under them (canvas sort order, then tree order:
// later siblings and children on top), clicks buttons whose shortcut key went down, gives the
// back key to the top-most back-key button and the loss of focus to the buttons that want it,
// moves the keyboard and controller focus (engine/ui/UiFocus.h), and lets the joysticks push
// their axes. In the render step it lays out again and, when the run has
// a renderer (a Canvas2D service), draws every canvas over the 3D picture.
//
// Canvases and minimap markers register themselves while active; the UI system must be added
// after InputState (and after the script runner, whose taps it reads in the same frame), and
// destroyed while its runtime still exists (it takes itself out of the frame loop).
//
// Budget (bench_ui_bench, release build): a 200-element HUD lays out in about 11 us; a whole
// headless UI frame with a joystick drag and a tap, about 40 us.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Subsystem.h"
#include "engine/render/Canvas2D.h"
#include "engine/ui/UiFocus.h"
#include "engine/ui/UiResources.h"

namespace wt {

class Runtime;
class Canvas;
class Button;
class UiElement;
class MinimapMarker;
class SceneObject;

class UiSystem : public Subsystem {
 public:
  // Picks up canvases and markers that are already active.
  explicit UiSystem(Runtime& runtime);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  void input() override;
  void render() override;
  void sceneUnloaded() override;

  // Lays every active canvas out for the current window size now.
  void layout();
  // Why tapping the button's centre would not click it now, or nullptr when it would:
  // kHidden, kOffScreen, kCovered or kNotInteractable (engine/ui/UiTrace.h). Uses the last layout.
  const char* clickRefusal(const Button& button) const;
  // The element that would receive a press at `point` (window pixels), or null.
  UiElement* pointerTarget(glm::vec2 point) const;
  // The window size the UI is laid out for.
  glm::ivec2 windowSize() const;

  // Registration, by the components themselves.
  void addCanvas(Canvas* canvas);
  void removeCanvas(Canvas* canvas);
  void addMarker(MinimapMarker* marker);
  void removeMarker(MinimapMarker* marker);
  const std::vector<MinimapMarker*>& markers() const { return markers_; }

  UiResources& resources() { return resources_; }
  // The element the keyboard or controller focus is on while its highlight shows, else null.
  UiElement* focused() const { return focus_.shown(); }

 private:
  struct Node {
    SceneObject* object;
    int parent;             // index into nodes_, -1 for a canvas root
    uint32_t firstElement;  // into elements_
    uint32_t elementCount;
  };
  void sortCanvases();
  void visit(SceneObject& object, int parent, const Rect& parentRect, glm::vec2 parentScale, bool root);
  int topNodeAt(glm::vec2 point) const;
  UiElement* handlerOf(int node) const;
  int nodeOf(const SceneObject& object) const;
  void handlePointers();
  void handleShortcuts();
  void handleBackAndFocus();
  void handleNavigation();
  bool reachable(const UiElement& element) const;
  void drawFocusRing(Canvas2D& canvas, const UiElement& focused) const;
  void stepJoysticks();
  void draw(Canvas2D& canvas);

  Runtime& runtime_;
  UiResources resources_;
  std::vector<Canvas*> canvases_;
  std::vector<MinimapMarker*> markers_;
  std::vector<Node> nodes_;
  std::vector<UiElement*> elements_;
  struct Capture {
    int pointer;
    Ref<UiElement> element;
  };
  std::vector<Capture> captures_;
  std::vector<Ref<Button>> shortcutHits_;
  UiFocus focus_;
  std::vector<UiFocus::Candidate> focusCandidates_;
};

}  // namespace wt
