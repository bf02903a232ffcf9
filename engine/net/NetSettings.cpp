/*
 * Holds the configured network settings, checks the player's replacements and picks the settings a
 * run uses. The configured set is built once, on first use, and shared read-only; the setters work
 * on a caller's own copy. A rejected value leaves that copy unchanged and fills `why`.
 */
#include "engine/net/NetSettings.h"

#include <arpa/inet.h>

#include "engine/core/Runtime.h"

// The build passes these in (root CMakeLists.txt); the fallbacks keep a bare compile working.
#ifndef WT_APPLICATION_ID
#define WT_APPLICATION_ID "com.wildtrails.game"
#endif
#ifndef WT_CONTENT_BASE_URL
#define WT_CONTENT_BASE_URL "http://127.0.0.1:8765/cp/"
#endif
#ifndef WT_PROBE_ADDRESS
#define WT_PROBE_ADDRESS "1.1.1.1"
#endif
#ifndef WT_REPORT_URL
#define WT_REPORT_URL "http://127.0.0.1:8765/stats/gData_android.php"
#endif
#ifndef WT_DEVELOPER_PAGE_URL
#define WT_DEVELOPER_PAGE_URL "https://wildtrails.example/more-games"
#endif
#ifndef WT_PRIVACY_POLICY_URL
#define WT_PRIVACY_POLICY_URL "https://wildtrails.example/privacy"
#endif

namespace wt {

const NetSettings& NetSettings::build() {
  static const NetSettings settings = [] {
    NetSettings s;
    s.applicationId = WT_APPLICATION_ID;
    s.productName = "Wild Trails";
    s.contentBaseUrl = WT_CONTENT_BASE_URL;
    s.probeAddress = WT_PROBE_ADDRESS;
    s.reportUrl = WT_REPORT_URL;
    s.developerPageUrl = WT_DEVELOPER_PAGE_URL;
    s.privacyPolicyUrl = WT_PRIVACY_POLICY_URL;
    return s;
  }();
  return settings;
}

namespace {

// Only `text` is folded to lower case, so `prefix` must already be lower case.
bool startsWithNoCase(const std::string& text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool setContentBaseUrl(NetSettings& settings, const std::string& url, std::string& why) {
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f) {
      why = "a server address may not contain spaces or control characters";
      return false;
    }
  }
  const size_t scheme = startsWithNoCase(url, "http://") ? 7 : startsWithNoCase(url, "https://") ? 8 : 0;
  if (scheme == 0 || url.size() == scheme || url[scheme] == '/') {
    why = "\"" + url + "\" is not an http:// or https:// address";
    return false;
  }
  // The checks above rule out an empty string, so back() is valid here.
  settings.contentBaseUrl = url.back() == '/' ? url : url + "/";
  return true;
}

bool setProbeAddress(NetSettings& settings, const std::string& address, std::string& why) {
  if (address == "off") {
    // An empty address is what startProbe takes as turned off.
    settings.probeAddress.clear();
    return true;
  }
  in_addr parsed{};
  // Fifteen characters is the longest dotted IPv4 form, as in 255.255.255.255.
  if (address.size() > 15 || inet_pton(AF_INET, address.c_str(), &parsed) != 1) {
    why = "\"" + address + "\" is not a numeric IPv4 address (or \"off\")";
    return false;
  }
  settings.probeAddress = address;
  return true;
}

const NetSettings& netSettings(const Runtime& runtime) {
  const NetSettings* s = runtime.service<NetSettings>();
  return s ? *s : NetSettings::build();
}

}  // namespace wt
