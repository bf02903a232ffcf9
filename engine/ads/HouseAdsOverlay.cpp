/*
 * Builds the ad UI once as a tree of objects under a single root, then only moves the banner and
 * switches the two parts on and off. DesktopAds calls show() with its flags; the first call runs
 * build(). A tap goes from a button's listener to DesktopAds, which changes its flags and, where
 * the picture changes, calls show() again. The overlay therefore holds no ad state of its own.
 */
#include "engine/ads/HouseAdsOverlay.h"

#include "engine/ads/DesktopAds.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"

namespace wt {

namespace {

constexpr glm::vec2 kBannerSize{640.f, 100.f};  // the standard 320x50 strip at twice the density
const glm::vec4 kBannerColour{0.13f, 0.36f, 0.2f, 0.95f};
const glm::vec4 kCardColour{0.16f, 0.3f, 0.18f, 1.f};
const glm::vec4 kActionColour{0.95f, 0.72f, 0.2f, 1.f};

// Both anchors are the same point, so the element keeps its given size and `position` is an offset
// from that point. Y runs downwards: 0 is the parent's top and 1 its bottom, so an offset of 24
// from the top and one of -40 from the bottom both lead inwards.
SceneObject* element(Runtime& runtime, const char* name, SceneObject* parent, glm::vec2 anchor, glm::vec2 pivot,
                     glm::vec2 position, glm::vec2 size) {
  SceneObject* o = runtime.createObject(name, parent);
  auto* r = o->add<UiRect>();
  r->anchorMin = r->anchorMax = anchor;
  r->pivot = pivot;
  r->position = position;
  r->size = size;
  return o;
}

Text* label(Runtime& runtime, const char* name, SceneObject* parent, const char* text, float fontSize, bool bold,
            glm::vec4 colour = glm::vec4(1.f)) {
  SceneObject* o = runtime.createObject(name, parent);
  // The text covers its parent and is centred in it, so callers size only the parent.
  o->add<UiRect>()->fillParent();
  auto* t = o->add<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->bold = bold;
  t->color = colour;
  t->align = TextAlign::Center;
  t->verticalAlign = TextVerticalAlign::Middle;
  return t;
}

}  // namespace

HouseAdsOverlay::HouseAdsOverlay(Runtime& runtime, DesktopAds& ads) : runtime_(runtime), ads_(ads) {}

void HouseAdsOverlay::build() {
  Runtime& rt = runtime_;
  SceneObject* root = rt.createObject("HouseAds");
  rt.markPersistent(root);
  auto* canvas = root->add<Canvas>();
  canvas->sortOrder = kSortOrder;
  // Scaled as the level's HUD is, so the band the HUD keeps free at the bottom edge is the
  // banner's height at every window shape.
  canvas->match = CanvasMatch::Fit;
  root->add<UiRect>()->fillParent();
  root_ = root;

  SceneObject* banner = element(rt, "AdBanner", root, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, 0.f}, kBannerSize);
  auto* strip = banner->add<UiImage>();
  strip->color = kBannerColour;
  strip->shape = ImageShape::Rounded;
  // The listeners hold a bare `this`. That works because DesktopAds owns the overlay and is
  // destroyed only after the runtime.
  banner->add<Button>()->addListener([this] { ads_.clickBanner(); });
  label(rt, "AdBannerText", banner, "Wild Trails  |  More wild adventures from our studio", 24.f, true);
  banner_ = banner;

  // Neither this backdrop nor the card has a listener, so only the action and close buttons
  // respond to the player.
  SceneObject* full = rt.createObject("AdInterstitial", root);
  full->add<UiRect>()->fillParent();
  full->add<Panel>()->color = glm::vec4(0.02f, 0.04f, 0.03f, 0.92f);
  SceneObject* card = element(rt, "AdInterstitialCard", full, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {760.f, 460.f});
  auto* cardImage = card->add<UiImage>();
  cardImage->color = kCardColour;
  cardImage->shape = ImageShape::Rounded;
  cardImage->cornerRadius = 24.f;
  SceneObject* heading = element(rt, "AdInterstitialHeading", card, {0.5f, 0.f}, {0.5f, 0.f}, {0.f, 40.f}, {700.f, 80.f});
  label(rt, "AdInterstitialHeadingText", heading, "More from the makers of Wild Trails", 40.f, true);
  SceneObject* message = element(rt, "AdInterstitialMessage", card, {0.5f, 0.f}, {0.5f, 0.f}, {0.f, 140.f}, {660.f, 150.f});
  label(rt, "AdInterstitialMessageText", message,
        "New stories, new animals, new places to survive. Tap to see all our games.", 30.f, false);
  // In the card's 460 units the heading takes 40 to 120, the message 140 to 290 and this button
  // 330 to 420, as its lower edge sits 40 above the card's. Changing one height means checking its
  // neighbours.
  SceneObject* action = element(rt, "AdInterstitialButton", card, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -40.f}, {380.f, 90.f});
  auto* actionImage = action->add<UiImage>();
  actionImage->color = kActionColour;
  actionImage->shape = ImageShape::Rounded;
  action->add<Button>()->addListener([this] { ads_.clickInterstitial(); });
  label(rt, "AdInterstitialButtonText", action, "See our games", 32.f, true, glm::vec4(0.1f, 0.1f, 0.1f, 1.f));
  // A child of the full-screen panel, not of the card, so it sits in the corner of the screen.
  SceneObject* close = element(rt, "AdCloseButton", full, {1.f, 0.f}, {1.f, 0.f}, {-24.f, 24.f}, {72.f, 72.f});
  auto* closeImage = close->add<UiImage>();
  closeImage->color = glm::vec4(0.9f, 0.9f, 0.9f, 0.95f);
  closeImage->shape = ImageShape::Circle;
  close->add<Button>()->addListener([this] { ads_.closeInterstitial(); });
  label(rt, "AdCloseButtonText", close, "X", 36.f, true, glm::vec4(0.1f, 0.1f, 0.1f, 1.f));
  interstitial_ = full;
}

void HouseAdsOverlay::show(bool banner, BannerEdge edge, bool interstitial) {
  // A Ref tests false once its object is gone, so the tree is built again if the root was
  // destroyed.
  if (!root_) build();
  if (auto* r = banner_->get<UiRect>()) {
    // One value serves as anchor and pivot: 0 puts the strip's top on the screen's top edge, 1 its
    // bottom on the bottom edge. No offset is needed either way.
    const float y = edge == BannerEdge::Top ? 0.f : 1.f;
    r->anchorMin = r->anchorMax = {0.5f, y};
    r->pivot = {0.5f, y};
  }
  banner_->setActive(banner);
  interstitial_->setActive(interstitial);
}

}  // namespace wt
