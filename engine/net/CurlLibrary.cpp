/*
 * Fills a table of function pointers from libcurl at run time. curlLibrary hands out the one
 * shared table, which open prepares by binding the names and then starting the library.
 */
#include "engine/net/CurlLibrary.h"

#include "engine/core/SharedLibrary.h"

namespace wt {

namespace {
constexpr const char* kSoname = "libcurl.so.4";
}  // namespace

bool CurlLibrary::open(const char* soname, std::string& problem) {
  SharedLibrary library(soname);
  library.bind(globalInit, "curl_global_init");
  library.bind(easyInit, "curl_easy_init");
  library.bind(easySetopt, "curl_easy_setopt");
  library.bind(easyGetinfo, "curl_easy_getinfo");
  library.bind(easyStrerror, "curl_easy_strerror");
  library.bind(easyCleanup, "curl_easy_cleanup");
  library.bind(multiInit, "curl_multi_init");
  library.bind(multiAddHandle, "curl_multi_add_handle");
  library.bind(multiRemoveHandle, "curl_multi_remove_handle");
  library.bind(multiPerform, "curl_multi_perform");
  library.bind(multiPoll, "curl_multi_poll");
  library.bind(multiWakeup, "curl_multi_wakeup");
  library.bind(multiInfoRead, "curl_multi_info_read");
  library.bind(multiCleanup, "curl_multi_cleanup");
  // Copied before the check so that a failed binding returns its reason.
  problem = library.problem();
  if (!library.ok()) return false;
  // Comes after the check, because a pointer that was not bound may still be null, and before any
  // handle is made, as libcurl requires.
  if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    problem = std::string(soname) + " did not start";
    return false;
  }
  return true;
}

const CurlLibrary* curlLibrary(std::string* problem) { return openOnce<CurlLibrary>(kSoname, problem); }

}  // namespace wt
