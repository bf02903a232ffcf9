#pragma once
// Advertises another game of ours: when online it asks our content server which game to
// promote, downloads its icon, shows it as a pulsing menu icon and as a full-screen panel,
// and opens the promoted game's store page when either is tapped. Lives on the persistent
// service object "CrossPromotion". Everything from the network is bounded and checked: a
// promoted id must be a valid application identifier before it reaches an address, and server
// text reaches the log only with its control characters replaced. A probe that fails is tried
// once more at the next menu visit.
#include <memory>
#include <string>

#include "engine/scene/Fields.h"

namespace wt {

class UiImage;
class Button;
class HttpRequest;

class CrossPromotion : public Component {
 public:
  static CrossPromotion* instance;
  static void describe(Fields& f);

  bool testingMode = true;          ///< While true: never online, no taps, no pulse.
  bool connectedToNetwork = false;  ///< The probe got an answer in time.
  bool imageFetched = false;        ///< An icon download was started by the id logic.
  bool imageAvailable = false;      ///< An icon is installed; gates showing icon and panel.
  std::string gameId;               ///< The promoted game, as last accepted from the server.
  Ref<UiImage> cpImage;             ///< The menu icon (with a Button).
  Ref<SceneObject> cpImageContainer;  ///< Shown, hidden and pulsed.
  bool scaleDirection = false;      ///< True while the icon grows.
  Ref<UiImage> interstitialBG;      ///< The full-screen panel.
  Ref<UiImage> interstitialIcon;
  Ref<UiImage> downloadButton;      ///< With a Button.
  Ref<UiImage> cancelButton;        ///< With a Button.
  std::string date, gameName, deviceId, deviceModel, osVersion, language;  ///< The last device report.

  void onCreate() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  void showCPIcon();
  void hideCPIcon();
  void showCPInterstatial();
  void hideCPInterstitial();
  void buttonClicked();
  void CreateOnClickFunctions();
  Sequence CheckConnection();
  void fetchGameId();
  void fetchImage();
  Sequence getTextData(std::string url);
  Sequence getImageData(std::string url);
  void getUserData();
  Sequence sendData(std::unique_ptr<HttpRequest> request);
  float SizeUp(float scale);
  float SizeDown(float scale);

  // The device report's address for the current values of the report fields.
  std::string reportAddress() const;

  static constexpr double kProbeSeconds = 10;      ///< Scene seconds the probe may take. [s]
  static constexpr size_t kMaxIdBytes = 4096;      ///< Longer id files are refused. [bytes]
  static constexpr size_t kMaxReportBytes = 65536;  ///< Longer report answers are refused. [bytes]

 private:
  // The alternative id's verdict, which its icon waits for.
  enum class Alternative { NotAsked, Pending, Accepted, Refused };

  Button& buttonOf(const Ref<UiImage>& image) const;
  bool alternativeRequested_ = false;
  Alternative alternative_ = Alternative::NotAsked;
  bool started_ = false;        // the online part has started (not testing mode)
  bool probing_ = false;        // a CheckConnection is running
  bool probeRetried_ = false;   // the one retry after a failed probe has been made
};

}  // namespace wt
