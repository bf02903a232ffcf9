#pragma once
// The network addresses, identifiers and limits of this build. The addresses come from the
// build settings, and the player may replace the content server and the probe address at run
// time; a run provides its own copy as a runtime service (the host does, and a test points the
// clients at its own 127.0.0.1 server that way).
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace wt {

class Runtime;
class PingProbe;

struct NetSettings {
  std::string applicationId;     ///< This game's application identifier ("com.wildtrails.game").
  std::string productName;       ///< Shown to players and sent with the device report.
  std::string contentBaseUrl;    ///< Folder of the cross-promotion files; ends in "/".
  std::string probeAddress;      ///< Numeric IPv4 address pinged to detect connectivity; empty: no probe.
  std::string reportUrl;         ///< The statistics script of the device report.
  std::string developerPageUrl;  ///< The store page listing our other games.
  std::string privacyPolicyUrl;

  double connectTimeoutSeconds = 5;       ///< HTTP connect limit. [s, > 0]
  double totalTimeoutSeconds = 15;        ///< HTTP limit for the whole request. [s, > 0]
  size_t maxBodyBytes = 2 * 1024 * 1024;  ///< Longer bodies fail the request. [bytes]
  int maxRedirects = 3;                   ///< Redirects followed, http and https only. [>= 0]
  int maxPictureSide = 1024;              ///< Larger pictures are refused. [pixels]
  double pingTimeoutSeconds = 10;         ///< The probe waits this long for its one reply. [s]
  // Replaces the ICMP probe of probeAddress when set (a test's own connectivity).
  std::function<std::unique_ptr<PingProbe>(const std::string& address)> probe;

  // Opening addresses: the desktop's opener program, started only when launchOpener is set
  // (windowed runs); otherwise the address is only traced and logged.
  std::string openerPath = "xdg-open";
  bool launchOpener = false;

  // The values this build was configured with.
  static const NetSettings& build();
};

// Run-time replacements of the build's addresses, as the player gives them (a flag or an
// environment variable). Each returns false with `why` set when the value is unusable.
// The content server must be an http or https address of printable characters (a missing
// final "/" is added); the probe address a numeric IPv4 address, or "off" for no probe.
bool setContentBaseUrl(NetSettings& settings, const std::string& url, std::string& why);
bool setProbeAddress(NetSettings& settings, const std::string& address, std::string& why);

// The run's settings: the runtime's NetSettings service, or the build's.
const NetSettings& netSettings(const Runtime& runtime);

}  // namespace wt
