#include "engine/net/NetSettings.h"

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

const NetSettings& netSettings(const Runtime& runtime) {
  const NetSettings* s = runtime.service<NetSettings>();
  return s ? *s : NetSettings::build();
}

}  // namespace wt
