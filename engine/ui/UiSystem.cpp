/*
 * Flattens the active canvases into two lists in drawing order and runs input and drawing from
 * them. layout() refills nodes_ (objects with their parent's index) and elements_ depth first; hit
 * tests read the nodes backwards to find what is on top, and draw() reads the elements forwards.
 * Both lists hold raw pointers that a press or click can leave out of date, so the input steps lay
 * out again after such callbacks and keep Ref handles for what must outlast one. The centre tests
 * are only as fresh as the last layout.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Viewport.h"
#include "engine/input/InputState.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/MinimapMarker.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiTrace.h"
#include "engine/ui/VirtualJoystick.h"

namespace wt {

namespace {

// The knob colour of the sliders: bright on the dark panels and on the orange buttons alike;
// around a light element (a story card), the accent orange instead.
constexpr glm::vec4 kFocusRingColor{1.f, 0.94f, 0.82f, 1.f};
constexpr glm::vec4 kFocusRingOnLight{0.95f, 0.58f, 0.14f, 1.f};
constexpr float kLightElement = 0.7f;  // luma from which an element counts as light
// A screen's default button answers Enter; the focus starts there.
constexpr const char* kDefaultKey = "Return";

// Finds the canvases and markers that became active before there was a UI system to register with.
// An inactive object ends the walk for its whole subtree.
void collectActive(SceneObject& o, UiSystem& ui) {
  if (!o.alive() || !o.activeInHierarchy()) return;
  for (const auto& c : o.components()) {
    if (!c->alive() || !c->activeAndEnabled()) continue;
    if (auto* canvas = dynamic_cast<Canvas*>(c.get())) ui.addCanvas(canvas);
    if (auto* marker = dynamic_cast<MinimapMarker*>(c.get()); marker && !marker->removed()) ui.addMarker(marker);
  }
  for (SceneObject* child : o.children()) collectActive(*child, ui);
}

}  // namespace

UiSystem::UiSystem(Runtime& runtime) : runtime_(runtime), resources_(runtime.log()) {
  for (SceneObject* root : runtime.roots()) collectActive(*root, *this);
}

// Components look the UI system up through the runtime: once it is gone they must not find it.
UiSystem::~UiSystem() { runtime_.removeSubsystem(this); }

// ---------------------------------------------------------------- registration

void UiSystem::addCanvas(Canvas* canvas) {
  // A second entry for the same canvas would lay it out and draw it twice.
  if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
}

void UiSystem::removeCanvas(Canvas* canvas) { std::erase(canvases_, canvas); }

void UiSystem::addMarker(MinimapMarker* marker) {
  if (std::find(markers_.begin(), markers_.end(), marker) == markers_.end()) markers_.push_back(marker);
}

void UiSystem::removeMarker(MinimapMarker* marker) { std::erase(markers_, marker); }

glm::ivec2 UiSystem::windowSize() const {
  const Viewport* v = runtime_.service<Viewport>();
  // A window without extent counts as 1x1, so the screen rectangle is not empty; without a
  // Viewport the UI is laid out for 1280x720.
  return v ? glm::ivec2(std::max(v->width, 1), std::max(v->height, 1)) : glm::ivec2(1280, 720);
}

// ---------------------------------------------------------------- layout

void UiSystem::sortCanvases() {
  // A handful of canvases, already in order almost always: insertion sort, no allocation.
  auto before = [](const Canvas* a, const Canvas* b) {
    // Equal sort orders fall back to the enabling serial: of two canvases with order 0, the one
    // with the higher serial is drawn later and is hit first.
    return a->sortOrder != b->sortOrder ? a->sortOrder < b->sortOrder : a->enabledSerial() < b->enabledSerial();
  };
  for (size_t i = 1; i < canvases_.size(); ++i) {
    for (size_t j = i; j > 0 && before(canvases_[j], canvases_[j - 1]); --j) std::swap(canvases_[j], canvases_[j - 1]);
  }
}

// Has to run again after anything that may have changed the scene. It empties both lists first, so
// no iterator or index into them may be kept across a call.
void UiSystem::layout() {
  nodes_.clear();
  elements_.clear();
  sortCanvases();
  const glm::ivec2 size = windowSize();
  const Rect screen{0.f, 0.f, static_cast<float>(size.x), static_cast<float>(size.y)};
  for (Canvas* canvas : canvases_) {
    if (!canvas->activeAndEnabled()) continue;
    visit(canvas->object(), -1, screen, glm::vec2(canvas->scaleFor(size.x, size.y)), true);
  }
}

// Adds one object, then its subtree, so a parent's node index is lower than its children's. The
// object's elements form one run in elements_, starting at `first`. Without a UiRect an object
// passes its parent's rectangle and scale on unchanged.
void UiSystem::visit(SceneObject& object, int parent, const Rect& parentRect, glm::vec2 parentScale, bool root) {
  if (!object.alive() || !object.activeInHierarchy()) return;
  const auto first = static_cast<uint32_t>(elements_.size());
  UiRect* layoutRectOf = nullptr;
  Button* button = nullptr;
  for (const auto& c : object.components()) {
    Component* comp = c.get();
    if (!comp->alive() || !comp->enabled()) continue;
    if (auto* r = dynamic_cast<UiRect*>(comp)) {
      if (!layoutRectOf) layoutRectOf = r;
    } else if (!root && dynamic_cast<Canvas*>(comp)) {
      // A canvas inside another is a root of its own, drawn in its own sort order.
      elements_.resize(first);
      // Elements listed before the Canvas on this object had already been added, hence the resize.
      // layout() reaches the subtree through canvases_ instead.
      return;
    } else if (auto* e = dynamic_cast<UiElement*>(comp)) {
      elements_.push_back(e);
      if (!button) button = dynamic_cast<Button*>(e);
    }
  }

  UiPlacement p;
  p.rect = parentRect;
  p.scale = parentScale;
  // A canvas root keeps the whole window whatever its UiRect says. Below it scales multiply: a
  // parent scale of 1.5 and an own scale of 2 give the children 3.
  if (!root && layoutRectOf) {
    const glm::vec2 own(object.localScale().x, object.localScale().y);
    p.rect = layoutRect(parentRect, *layoutRectOf, parentScale, own);
    p.scale = parentScale * own;
  }
  if (layoutRectOf) layoutRectOf->setLaidOut(p.rect);
  // The first button's tint goes to all elements of the same object, such as its image, but is not
  // handed down to child objects.
  if (button) p.tint = button->tint();
  const auto count = static_cast<uint32_t>(elements_.size()) - first;
  for (uint32_t i = first; i < first + count; ++i) elements_[i]->place(p);

  const int index = static_cast<int>(nodes_.size());
  nodes_.push_back({&object, parent, first, count});
  for (SceneObject* child : object.children()) visit(*child, index, p.rect, p.scale, false);
}

// ---------------------------------------------------------------- hit testing

int UiSystem::topNodeAt(glm::vec2 point) const {
  // Backwards through the drawing order, so the first hit is the one drawn last. Elements that do
  // not block the pointer are looked through.
  for (int i = static_cast<int>(nodes_.size()) - 1; i >= 0; --i) {
    const Node& n = nodes_[i];
    for (uint32_t k = n.firstElement; k < n.firstElement + n.elementCount; ++k) {
      if (elements_[k]->blocksPointer() && elements_[k]->contains(point)) return i;
    }
  }
  return -1;
}

// Climbs from the hit node to the nearest ancestor with a handler, so a press on a picture inside
// a button reaches the button. If none handles it the result is null; whatever lies underneath is
// not tried.
UiElement* UiSystem::handlerOf(int node) const {
  for (int i = node; i >= 0; i = nodes_[i].parent) {
    const Node& n = nodes_[i];
    for (uint32_t k = n.firstElement; k < n.firstElement + n.elementCount; ++k) {
      if (elements_[k]->handlesPointer()) return elements_[k];
    }
  }
  return nullptr;
}

UiElement* UiSystem::pointerTarget(glm::vec2 point) const {
  const int node = topNodeAt(point);
  return node < 0 ? nullptr : handlerOf(node);
}

int UiSystem::nodeOf(const SceneObject& object) const {
  for (size_t i = 0; i < nodes_.size(); ++i) {
    if (nodes_[i].object == &object) return static_cast<int>(i);
  }
  return -1;
}

// The order of the tests decides which reason is given when several hold: a button both outside
// the window and not interactable reports kOffScreen.
const char* UiSystem::clickRefusal(const Button& button) const {
  if (!button.alive() || !button.enabled() || !button.object().activeInHierarchy()) return kHidden;
  if (nodeOf(button.object()) < 0) return kHidden;  // on no active canvas
  const glm::vec2 c = button.placement().centre();
  const glm::ivec2 size = windowSize();
  if (c.x < 0.f || c.y < 0.f || c.x >= static_cast<float>(size.x) || c.y >= static_cast<float>(size.y)) return kOffScreen;
  if (pointerTarget(c) != &button) return kCovered;
  if (!button.interactable) return kNotInteractable;
  return nullptr;
}

// ---------------------------------------------------------------- input

void UiSystem::input() {
  // The hit tests below need current placements. The sticks step last, so they push what this
  // frame's pointer events left in them.
  layout();
  handlePointers();
  handleNavigation();
  handleShortcuts();
  handleBackAndFocus();
  stepJoysticks();
}

void UiSystem::handlePointers() {
  InputState* in = runtime_.service<InputState>();
  if (!in) return;
  const std::vector<PointerEvent>& events = in->pointerEvents();
  for (size_t i = 0; i < events.size(); ++i) {
    // Copied, so the event stays valid even if a handler makes the list grow.
    const PointerEvent e = events[i];
    auto capture = std::find_if(captures_.begin(), captures_.end(), [&](const Capture& c) { return c.pointer == e.id; });
    // A capture can outlast its element: `captured` may be null although `capture` was found.
    UiElement* captured = capture == captures_.end() ? nullptr : capture->element.get();
    switch (e.kind) {
      case PointerEvent::Kind::Down: {
        focus_.hide();
        if (capture != captures_.end()) {
          captures_.erase(capture);  // a lost release: the old press ends without a click
          if (captured) captured->pointerUp(e.position, false);
        }
        if (UiElement* target = pointerTarget(e.position)) {
          // From here on this pointer's moves and its release go to the same element, even when it
          // leaves the element's area.
          captures_.push_back({e.id, Ref<UiElement>(target)});
          target->pointerDown(e.position);
          layout();
        }
        break;
      }
      case PointerEvent::Kind::Move:
        if (captured && captured->object().activeInHierarchy()) captured->pointerMove(e.position);
        break;
      case PointerEvent::Kind::Up:
        if (capture != captures_.end()) {
          // Erased before the callback, because the iterator would not survive a handler that
          // changes captures_.
          captures_.erase(capture);
          if (captured) {
            // Only a release over the pressed element counts as over: pressing one button and
            // letting go on its neighbour passes false. Tested before pointerUp, which may change
            // the scene.
            const bool over = captured->object().activeInHierarchy() && pointerTarget(e.position) == captured;
            captured->pointerUp(e.position, over);
            layout();  // a click may have changed anything
          }
        }
        break;
    }
  }
}

// The same centre test as in clickRefusal(), for any element and without asking whether it is
// interactable.
bool UiSystem::reachable(const UiElement& element) const {
  if (!element.alive() || !element.enabled() || !element.object().activeInHierarchy()) return false;
  const glm::vec2 c = element.placement().centre();
  const glm::ivec2 size = windowSize();
  if (c.x < 0.f || c.y < 0.f || c.x >= static_cast<float>(size.x) || c.y >= static_cast<float>(size.y)) return false;
  return pointerTarget(c) == &element;
}

void UiSystem::handleNavigation() {
  InputState* in = runtime_.service<InputState>();
  if (!in) return;
  focusCandidates_.clear();
  bool steering = false;
  for (UiElement* e : elements_) {
    // A stick is never a focus candidate; one that can be reached only tells the focus that the
    // player is steering.
    if (dynamic_cast<VirtualJoystick*>(e)) {
      steering = steering || reachable(*e);
      continue;
    }
    auto* b = dynamic_cast<Button*>(e);
    auto* s = b ? nullptr : dynamic_cast<Slider*>(e);
    if ((b && b->interactable) || (s && s->interactable)) {
      // The last value marks a button that takes Enter as the default one.
      if (reachable(*e)) focusCandidates_.push_back({e, e->placement().rect, b && b->takesKey(*in, kDefaultKey)});
    }
  }
  // Tells the focus whether a key already belongs to a button. A button that could not be clicked
  // now, for example a covered one, claims nothing.
  const auto claimed = [&](std::string_view key) {
    for (UiElement* e : elements_) {
      auto* b = dynamic_cast<Button*>(e);
      if (b && b->takesKey(*in, key) && !clickRefusal(*b)) return true;
    }
    return false;
  };
  if (focus_.frame(*in, focusCandidates_, steering, claimed)) layout();
  // The candidates hold raw element pointers, so none are kept until the next frame.
  focusCandidates_.clear();
}

void UiSystem::handleShortcuts() {
  InputState* in = runtime_.service<InputState>();
  if (!in) return;
  shortcutHits_.clear();
  for (UiElement* e : elements_) {
    auto* b = dynamic_cast<Button*>(e);
    // Hits are collected before the first click, because the layout after a click rebuilds
    // elements_ and would break this loop.
    if (b && (!b->shortcut.empty() || !b->action.empty()) && b->shortcutDown(*in)) shortcutHits_.emplace_back(b);
  }
  for (const Ref<Button>& ref : shortcutHits_) {
    Button* b = ref.get();
    if (!b) continue;
    // Asked again for each button: an earlier click in this loop may have hidden or covered this
    // one, or destroyed it, which the null test above catches.
    if (const char* why = clickRefusal(*b)) {
      // Comparing pointers is enough, since clickRefusal() returns this very constant. Hidden
      // buttons are skipped without a trace event.
      if (why != kHidden) traceClickIgnored(runtime_, b->object(), why);
      continue;
    }
    b->click();
    layout();
  }
  shortcutHits_.clear();
}

void UiSystem::handleBackAndFocus() {
  InputState* in = runtime_.service<InputState>();
  if (!in) return;
  if (in->backKeyDown()) {
    // Top-most first: the last element laid out is drawn over the others.
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
      auto* b = dynamic_cast<Button*>(*it);
      if (!b || !b->backKey || clickRefusal(*b)) continue;
      in->consumeBack();  // the screen's own back habit (quit, leave) stays for when nothing is open
      b->click();
      layout();
      // One press of the back key clicks at most one button, and layout() has just invalidated the
      // iterator.
      break;
    }
  }
  // Unlike the back key this clicks every willing button that is not refused, collected first for
  // the same reason as the shortcuts.
  if (in->focusLost()) {
    shortcutHits_.clear();
    for (UiElement* e : elements_) {
      if (auto* b = dynamic_cast<Button*>(e); b && b->clickOnFocusLoss) shortcutHits_.emplace_back(b);
    }
    for (const Ref<Button>& ref : shortcutHits_) {
      Button* b = ref.get();
      if (!b || clickRefusal(*b)) continue;
      b->click();
      layout();
    }
    shortcutHits_.clear();
  }
}

void UiSystem::stepJoysticks() {
  // May be null; the sticks still step then and push their drag or zero.
  InputState* in = runtime_.service<InputState>();
  for (UiElement* e : elements_) {
    // A listener may have destroyed a later stick this very step.
    if (auto* j = dynamic_cast<VirtualJoystick*>(e); j && j->alive()) j->step(in);
  }
}

// ---------------------------------------------------------------- render

void UiSystem::render() {
  // Comes before the canvas test, so rectangles are brought up to date in a run without a renderer
  // too.
  layout();
  Canvas2D* canvas = runtime_.service<Canvas2D>();
  if (!canvas) return;
  resources_.setRenderer(runtime_.service<Renderer>());
  draw(*canvas);
}

void UiSystem::draw(Canvas2D& canvas) {
  const glm::ivec2 size = windowSize();
  canvas.begin(size.x, size.y);
  UiDrawContext ctx{canvas, resources_};
  // The ring goes under the focused element's own look, so it shows as a rim around it.
  const UiElement* focused = focus_.shown();
  for (UiElement* e : elements_) {
    // Compares objects, not elements: the focused button may come after an image on the same
    // object, and the ring has to go under both. Clearing `focused` keeps it to one ring.
    if (focused && &e->object() == &focused->object()) {
      drawFocusRing(canvas, *focused);
      focused = nullptr;
    }
    e->draw(ctx);
  }
  canvas.end();
}

void UiSystem::drawFocusRing(Canvas2D& canvas, const UiElement& focused) const {
  const UiPlacement& p = focused.placement();
  // Four reference pixels but at least two window pixels: a scale of 1.5 gives 6, a scale of 0.25
  // gives 2.
  const float rim = std::max(4.f * std::min(p.scale.x, p.scale.y), 2.f);
  float radius = std::min(p.rect.height * 0.5f, 12.f * p.scale.y);
  bool light = false;
  for (const auto& c : focused.object().components()) {
    auto* image = dynamic_cast<const UiImage*>(c.get());
    if (!image || !image->enabled()) continue;
    // An enabled image replaces the default corner radius; with several, the last one decides both
    // radius and ring colour.
    radius = image->drawnRadius();
    const glm::vec4 look = image->color * p.tint;
    // Luma of the tinted colour, alpha ignored: plain white gives 1 and gets the orange ring,
    // white under a 0.6 grey tint gives 0.6 and gets the bright one.
    light = glm::dot(glm::vec3(look), glm::vec3(0.299f, 0.587f, 0.114f)) >= kLightElement;
  }
  const Rect ring{p.rect.x - rim, p.rect.y - rim, p.rect.width + 2.f * rim, p.rect.height + 2.f * rim};
  // Growing the radius by the rim keeps the ring equally wide around the corners.
  canvas.fillRect(ring, light ? kFocusRingOnLight : kFocusRingColor, radius + rim);
}

// Drops what points into the old scene; open presses end without a pointerUp. canvases_ and
// markers_ are left alone, as their entries leave through removeCanvas() and removeMarker().
void UiSystem::sceneUnloaded() {
  focus_.sceneChanged();
  captures_.clear();
  nodes_.clear();
  elements_.clear();
  resources_.releaseUnused();
}

}  // namespace wt
