/*
 * Finds out over the network which other game to promote, then installs its icon on the menu and
 * on a full-screen panel. A probe started by start() leads to the id download; an accepted id
 * leads to the icon download, and imageAvailable then opens the way for showing and pulsing. If
 * the first id is this game's own, a second id and icon are fetched side by side, and alternative_
 * holds that icon back until its id is judged. The steps are coroutines that share these member
 * flags, so the order in which flags are set matters. A separate path sends a device report and
 * logs the answer.
 */
#include "game/services/CrossPromotion.h"

#include "engine/core/Runtime.h"
#include "engine/core/SingleInstance.h"
#include "engine/net/AddressOpener.h"
#include "engine/net/DateText.h"
#include "engine/net/DeviceInfo.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/NetSettings.h"
#include "engine/net/PingProbe.h"
#include "engine/net/UrlText.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"

namespace wt {

CrossPromotion* CrossPromotion::instance = nullptr;

namespace {

constexpr const char* kIdFile = "id-android.txt";
constexpr const char* kIconFile = "256-android.png";
constexpr const char* kAlternativeIdFile = "id-android2.txt";
constexpr const char* kAlternativeIconFile = "256-android2.png";
constexpr const char* kStorePrefix = "market://details?id=";

// The icon's scale swings between these two limits by one step per update: 0.15 / 0.0025 makes
// about 60 updates each way.
constexpr float kSmallest = 0.85f;
constexpr float kLargest = 1.0f;
constexpr float kPulseStep = 0.0025f;

}  // namespace

void CrossPromotion::describe(Fields& f) {
  f.field("testingMode", &CrossPromotion::testingMode)
      .field("connectedToNetwork", &CrossPromotion::connectedToNetwork)
      .field("imageFetched", &CrossPromotion::imageFetched)
      .field("imageAvailable", &CrossPromotion::imageAvailable)
      .field("gameId", &CrossPromotion::gameId)
      .field("cpImage", &CrossPromotion::cpImage)
      .field("cpImageContainer", &CrossPromotion::cpImageContainer)
      .field("scaleDirection", &CrossPromotion::scaleDirection)
      .field("interstitialBG", &CrossPromotion::interstitialBG)
      .field("interstitialIcon", &CrossPromotion::interstitialIcon)
      .field("downloadButton", &CrossPromotion::downloadButton)
      .field("cancelButton", &CrossPromotion::cancelButton)
      .field("date", &CrossPromotion::date)
      .field("gameName", &CrossPromotion::gameName)
      .field("deviceId", &CrossPromotion::deviceId)
      .field("deviceModel", &CrossPromotion::deviceModel)
      .field("osVersion", &CrossPromotion::osVersion)
      .field("language", &CrossPromotion::language)
      .op("showCPIcon", &CrossPromotion::showCPIcon)
      .op("hideCPIcon", &CrossPromotion::hideCPIcon)
      .op("showCPInterstatial", &CrossPromotion::showCPInterstatial)
      .op("hideCPInterstitial", &CrossPromotion::hideCPInterstitial)
      .op("buttonClicked", &CrossPromotion::buttonClicked)
      .op("getUserData", &CrossPromotion::getUserData);
}

void CrossPromotion::onCreate() { SingleInstance<CrossPromotion>::claim(this); }

void CrossPromotion::onDestroy() { SingleInstance<CrossPromotion>::release(this); }

void CrossPromotion::start() {
  // Done before the testing-mode return, so the object outlives scene changes in that mode too.
  runtime().markPersistent(&object());
  if (testingMode) return;
  // showCPIcon checks this flag, so it cannot make its retry before the first probe has been
  // started here.
  started_ = true;
  Component::start(CheckConnection());
  CreateOnClickFunctions();
}

void CrossPromotion::update() {
  if (testingMode || !connectedToNetwork || !imageAvailable || !cpImageContainer || !cpImage) return;
  SceneObject& container = *cpImageContainer;
  // Only x is read, and the result is written to all three axes, so the container is always scaled
  // evenly.
  const float x = container.localScale().x;
  const float s = scaleDirection ? SizeDown(x) : SizeUp(x);
  container.setLocalScale(glm::vec3(s));
}

float CrossPromotion::SizeUp(float scale) {
  if (scale > kSmallest) {
    scale -= kPulseStep;
    if (scale <= kSmallest) scaleDirection = true;
  }
  return scale;
}

// The growing half of the pulse. On reaching 1.0 it clears scaleDirection, which hands the work
// back to SizeUp.
float CrossPromotion::SizeDown(float scale) {
  if (scale < kLargest) {
    scale += kPulseStep;
    if (scale >= kLargest) scaleDirection = false;
  }
  return scale;
}

Button& CrossPromotion::buttonOf(const Ref<UiImage>& image) const {
  Button* b = image->object().get<Button>();
  // An image without a Button throws with the field's name, so a wrongly wired scene shows which
  // reference to look at.
  if (!b) throw MissingReference(image.fieldName());
  return *b;
}

void CrossPromotion::showCPIcon() {
  // Without an installed icon the container is left as it is; the connection retry below is
  // considered either way.
  if (imageAvailable) cpImageContainer->setActive(true);
  // A probe that failed (a network that came up late, a lost reply) gets one more chance when
  // the menu comes back.
  if (!testingMode && !connectedToNetwork && !probing_ && !probeRetried_ && started_) {
    // Set before the probe starts, so a second failure does not lead to a third attempt on later
    // menu visits.
    probeRetried_ = true;
    Component::start(CheckConnection());
  }
}

void CrossPromotion::hideCPIcon() { cpImageContainer->setActive(false); }

void CrossPromotion::showCPInterstatial() {
  if (imageAvailable) interstitialBG->object().setActive(true);
}

void CrossPromotion::hideCPInterstitial() { interstitialBG->object().setActive(false); }

void CrossPromotion::buttonClicked() {
  // The panel closes first, so a tap on download dismisses it even when the id check below opens
  // no store page.
  hideCPInterstitial();
  // Until an id naming another game has arrived there is nothing to promote.
  if (gameId.empty() || gameId == netSettings(runtime()).applicationId) return;
  openAddress(runtime(), kStorePrefix + gameId);
}

void CrossPromotion::CreateOnClickFunctions() {
  // The menu icon is not wired here: getImageData adds its listener once there is an icon to tap.
  buttonOf(downloadButton).addListener([this] { buttonClicked(); }, this);
  buttonOf(cancelButton).addListener([this] { hideCPInterstitial(); }, this);
}

Sequence CrossPromotion::CheckConnection() {
  const NetSettings& settings = netSettings(runtime());
  const double startTime = time().timeSinceSceneLoad();
  // Holds off the retry in showCPIcon while this probe is still waiting, so two probes do not run
  // together.
  probing_ = true;
  auto ping = startProbe(settings);
  while (true) {
    co_await endOfFrame();
    // The reply is tested before the time limit, so an answer noticed in the frame where the limit
    // passes still counts.
    if (ping->replied()) {
      probing_ = false;
      fetchGameId();
      connectedToNetwork = true;
      co_return;
    }
    // A probe that has ended without a reply (no permission, turned off) has nothing more
    // to wait for.
    if ((ping->done() && !ping->replied()) || time().timeSinceSceneLoad() - startTime > kProbeSeconds) {
      probing_ = false;
      connectedToNetwork = false;
      log().info("CrossPromotion offline: " + (ping->done() ? ping->failure() : "no reply from " + settings.probeAddress));
      co_return;
    }
  }
}

void CrossPromotion::fetchGameId() { Component::start(getTextData(netSettings(runtime()).contentBaseUrl + kIdFile)); }

void CrossPromotion::fetchImage() { Component::start(getImageData(netSettings(runtime()).contentBaseUrl + kIconFile)); }

// The address is taken by value because the coroutine still uses it after suspending, when the
// caller's temporary string is gone.
Sequence CrossPromotion::getTextData(std::string url) {
  // Copied before the first wait, since the member is shared and becomes true once the alternative
  // is requested. This run must remember which of the two ids it asked for.
  const bool alternative = alternativeRequested_;
  HttpLimits limits = HttpLimits::from(netSettings(runtime()));
  limits.maxBodyBytes = kMaxIdBytes;
  auto request = HttpRequest::get(url, limits);
  co_await waitUntil([&] { return request->done(); });
  // Until the alternative id is accepted, its icon waits; on every way out below that is not
  // an acceptance, there is nothing to promote.
  struct Verdict {
    CrossPromotion& cp;
    bool alternative;
    bool accepted = false;
    // Runs on each exit after the download. The first request leaves alternative_ alone, which
    // matters because it may just have set Pending; the alternative request always replaces
    // Pending, so the waiting icon is released.
    ~Verdict() {
      if (alternative) cp.alternative_ = accepted ? Alternative::Accepted : Alternative::Refused;
    }
  } verdict{*this, alternative};
  if (request->failed()) {
    log().info("Error .. " + printableText(request->error()));
    co_return;
  }
  const std::string& body = request->text();
  log().info("Found ... ==>" + printableText(body) + "<==");
  if (!isValidApplicationId(body)) {
    log().warning("CrossPromotion: ignored the promoted game id from " + printableText(url) +
                  ": not a valid application identifier");
    co_return;
  }
  gameId = body;
  const NetSettings& settings = netSettings(runtime());
  if (gameId == settings.applicationId) {
    if (alternative) {
      log().warning("CrossPromotion: the alternative promoted game id names this game too; nothing to promote");
      co_return;
    }
    // Must be set before the second getTextData starts, as that run reads it to know it is the
    // alternative.
    alternativeRequested_ = true;
    // Set before the icon request starts, so even a quick download waits for the verdict.
    alternative_ = Alternative::Pending;
    // Marks the icon as taken care of. Otherwise the accepted alternative id would also call
    // fetchImage and bring in the first icon file.
    imageFetched = true;
    Component::start(getTextData(settings.contentBaseUrl + kAlternativeIdFile));
    Component::start(getImageData(settings.contentBaseUrl + kAlternativeIconFile));
  } else {
    // For a first id that is accepted at once this has no effect on alternative_, which stays
    // NotAsked and does not hold the icon back.
    verdict.accepted = true;
    if (!imageFetched) {
      imageFetched = true;
      fetchImage();
    }
  }
}

Sequence CrossPromotion::getImageData(std::string url) {
  auto request = HttpRequest::get(url, HttpLimits::from(netSettings(runtime())), HttpRequest::Result::Picture);
  co_await waitUntil([&] { return request->done(); });
  if (request->failed()) {
    log().warning("CrossPromotion: no icon from " + printableText(url) + ": " + printableText(request->error()));
    co_return;
  }
  // The alternative game's icon arrives alongside its id: it is installed only once that id
  // names another game.
  co_await waitUntil([&] { return alternative_ != Alternative::Pending; });
  if (alternative_ == Alternative::Refused) {
    log().info("CrossPromotion: no icon installed; there is no other game to promote");
    co_return;
  }
  const Picture& picture = request->picture();
  SpriteRef menuIcon = Sprite::fromPixels(picture.width, picture.height, picture.rgba);
  SpriteRef panelIcon = Sprite::fromPixels(picture.width, picture.height, picture.rgba);
  cpImage->sprite = menuIcon;
  interstitialIcon->sprite = panelIcon;
  // Set after both sprites are in place, because showCPIcon, showCPInterstatial and update take it
  // as leave to use them.
  imageAvailable = true;
  cpImage->object().setActive(true);
  buttonOf(cpImage).addListener([this] { buttonClicked(); }, this);
}

std::string CrossPromotion::reportAddress() const {
  // Each value is percent-encoded, so an ampersand or equals sign inside a device name cannot
  // split the query.
  std::string address = netSettings(runtime()).reportUrl + "?curdate=" + percentEncode(date) +
                        "&game_name=" + percentEncode(gameName) + "&device_id=" + percentEncode(deviceId) +
                        "&device_model=" + percentEncode(deviceModel) + "&os_version=" + percentEncode(osVersion) +
                        "&language=" + percentEncode(language);
  // The values are encoded already; this covers a configured address with spaces.
  for (size_t at = address.find(' '); at != std::string::npos; at = address.find(' ', at)) address.replace(at, 1, "%20");
  return address;
}

void CrossPromotion::getUserData() {
  const NetSettings& settings = netSettings(runtime());
  const DeviceInfo device = deviceInfo(settings, runtime().prefs().file().parent_path());
  // The report fields must be filled before reportAddress() is called below, since it builds the
  // query from them.
  date = formatIsoDate(localNow(runtime()));
  gameName = device.productName;
  deviceId = device.deviceId;
  deviceModel = device.model;
  osVersion = device.os;
  language = device.language;
  HttpLimits limits = HttpLimits::from(settings);
  limits.maxBodyBytes = kMaxReportBytes;
  Component::start(sendData(HttpRequest::get(reportAddress(), limits)));
}

// The coroutine owns the request, which keeps it alive until the answer has been logged. A failed
// report is logged and not sent again.
Sequence CrossPromotion::sendData(std::unique_ptr<HttpRequest> request) {
  co_await waitUntil([&] { return request->done(); });
  if (request->failed()) {
    log().info("WWW Error: " + printableText(request->error()));
  } else {
    log().info("WWW Ok!: " + printableText(request->text()));
  }
}

}  // namespace wt
