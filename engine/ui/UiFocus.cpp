#include "engine/ui/UiFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "engine/input/InputState.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"

namespace wt {

namespace {

struct DirectionKey {
  const char* key;
  glm::vec2 direction;  // window axes, +y down
};
constexpr DirectionKey kDirectionKeys[] = {
    {"Up", {0.f, -1.f}},     {"Down", {0.f, 1.f}},     {"Left", {-1.f, 0.f}},     {"Right", {1.f, 0.f}},
    {"Pad_Up", {0.f, -1.f}}, {"Pad_Down", {0.f, 1.f}}, {"Pad_Left", {-1.f, 0.f}}, {"Pad_Right", {1.f, 0.f}},
};
constexpr const char* kActivateKeys[] = {"Return", "Keypad Enter", "Space", "Pad_A"};
constexpr const char* kNextKey = "Tab";

// Of the stick's travel: a push past the first moves the focus once; the stick must come back
// under the second before it moves it again, so resting a thumb on it does not run away.
constexpr float kStickPush = 0.6f;
constexpr float kStickRest = 0.3f;

// Off the row or column, a step sideways costs this much more than a step along.
constexpr float kSidewaysWeight = 2.f;
// Off the row or column, an element counts as lying that way up to this many steps sideways
// per step along.
constexpr float kWidestTurn = 2.f;

glm::vec2 centreOf(const Rect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }

bool sharesBand(const Rect& a, const Rect& b, bool horizontal) {
  return horizontal ? b.y < a.y + a.height && b.y + b.height > a.y : b.x < a.x + a.width && b.x + b.width > a.x;
}

}  // namespace

int UiFocus::nearestToward(const std::vector<Rect>& rects, int from, glm::vec2 direction) {
  if (from < 0 || from >= static_cast<int>(rects.size())) return from;
  const Rect& a = rects[from];
  const glm::vec2 ca = centreOf(a);
  const bool horizontal = std::abs(direction.x) > std::abs(direction.y);
  const glm::vec2 sideways(std::abs(direction.y), std::abs(direction.x));
  int best = from;
  bool bestInBand = false;
  float bestScore = std::numeric_limits<float>::max();
  for (int i = 0; i < static_cast<int>(rects.size()); ++i) {
    if (i == from) continue;
    const glm::vec2 d = centreOf(rects[i]) - ca;
    const float along = glm::dot(d, direction);
    if (along < 1.f) continue;  // level with it or behind
    const bool inBand = sharesBand(a, rects[i], horizontal);
    const float off = std::abs(glm::dot(d, sideways));
    if (!inBand && off > kWidestTurn * along) continue;  // far more sideways than ahead: not that way
    // In the row or column: the nearest edge first, the offset only breaks ties. Off it: the
    // centres, a step sideways dearer than one along.
    const float halfA = 0.5f * (horizontal ? a.width : a.height);
    const float halfB = 0.5f * (horizontal ? rects[i].width : rects[i].height);
    const float score = inBand ? std::max(along - halfA - halfB, 0.f) + 0.01f * off : along + kSidewaysWeight * off;
    if ((inBand && !bestInBand) || (inBand == bestInBand && score < bestScore)) {
      best = i;
      bestInBand = inBand;
      bestScore = score;
    }
  }
  return best;
}

int UiFocus::nextInReadingOrder(const std::vector<Rect>& rects, int from) {
  if (rects.empty()) return -1;
  std::vector<int> order(rects.size());
  std::iota(order.begin(), order.end(), 0);
  // Same row when the centres are nearer than half the shorter height.
  std::sort(order.begin(), order.end(), [&](int i, int j) {
    const glm::vec2 ci = centreOf(rects[i]), cj = centreOf(rects[j]);
    const float row = 0.5f * std::min(rects[i].height, rects[j].height);
    if (std::abs(ci.y - cj.y) >= row) return ci.y < cj.y;
    return ci.x < cj.x;
  });
  const auto at = std::find(order.begin(), order.end(), from);
  if (at == order.end()) return order.front();
  return order[(static_cast<size_t>(at - order.begin()) + 1) % order.size()];
}

UiElement* UiFocus::shown() const { return shown_ ? focused_.get() : nullptr; }

int UiFocus::indexOf(const std::vector<Candidate>& candidates) const {
  const UiElement* f = focused_.get();
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (candidates[i].element == f) return static_cast<int>(i);
  }
  return -1;
}

int UiFocus::startIndex(const std::vector<Candidate>& candidates) {
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (candidates[i].screenDefault) return static_cast<int>(i);
  }
  rects_.clear();
  for (const Candidate& c : candidates) rects_.push_back(c.rect);
  return nextInReadingOrder(rects_, -1);
}

bool UiFocus::activate(UiElement& element) {
  if (auto* b = dynamic_cast<Button*>(&element)) {
    b->click();
    return true;
  }
  return false;
}

bool UiFocus::frame(InputState& input, const std::vector<Candidate>& candidates, bool steering,
                    const std::function<bool(std::string_view)>& claimed) {
  if (steering) {
    // The keys are the player's; a stick held over from a menu must not move a focus later.
    shown_ = false;
    stickPushed_ = true;
    return false;
  }
  if (input.listening()) return false;

  glm::vec2 direction(0.f);
  bool directionKeyDown = false, next = false;
  const char* activateKey = nullptr;
  for (const std::string& key : input.keysDown()) {
    for (const DirectionKey& d : kDirectionKeys) {
      if (key != d.key) continue;
      directionKeyDown = true;  // the d-pad pushes the stick too: this frame the key speaks
      if (!claimed(key)) direction = d.direction;
    }
    if (key == kNextKey && !claimed(key)) next = true;
    for (const char* k : kActivateKeys) {
      if (key == k && !activateKey && shown_) activateKey = k;
    }
  }
  // Only a controller's stick: the keyboard's movement keys push it as well.
  const glm::vec2 stick =
      input.stickOverridden() && input.device() == InputDevice::Controller ? input.stickOverride() : glm::vec2(0.f);
  const float push = glm::length(stick);
  if (!stickPushed_ && push >= kStickPush) {
    stickPushed_ = true;
    if (!directionKeyDown) {
      // The stick's y points up, the window's down.
      direction = std::abs(stick.x) > std::abs(stick.y) ? glm::vec2(stick.x > 0.f ? 1.f : -1.f, 0.f)
                                                        : glm::vec2(0.f, stick.y > 0.f ? -1.f : 1.f);
    }
  } else if (push < kStickRest) {
    stickPushed_ = false;
  }

  if (candidates.empty()) return false;
  int at = indexOf(candidates);
  const bool moving = direction != glm::vec2(0.f) || next;
  if (!moving && !activateKey) {
    // A panel closed or opened under a shown highlight: it goes to the new screen's first element.
    if (shown_ && at < 0) focused_ = candidates[static_cast<size_t>(startIndex(candidates))].element;
    return false;
  }
  rects_.clear();
  for (const Candidate& c : candidates) rects_.push_back(c.rect);
  if (at < 0 || !shown_) {
    // The first push only shows where the focus is: where it was, or the screen's first element.
    if (at < 0) focused_ = candidates[static_cast<size_t>(startIndex(candidates))].element;
    shown_ = true;
    return false;
  }
  UiElement& current = *candidates[static_cast<size_t>(at)].element;
  // An activation key while the highlight shows belongs to the focus alone, even when it is
  // also a button's shortcut (Enter for a screen's default): the player confirms what they see.
  if (activateKey) {
    input.consumeKey(activateKey);
    return activate(current);
  }
  if (auto* slider = dynamic_cast<Slider*>(&current); slider && direction.y == 0.f && direction.x != 0.f) {
    slider->step(direction.x > 0.f ? 1 : -1);
    return true;
  }
  const int to = next ? nextInReadingOrder(rects_, at) : nearestToward(rects_, at, direction);
  focused_ = candidates[static_cast<size_t>(to)].element;
  return false;
}

}  // namespace wt
