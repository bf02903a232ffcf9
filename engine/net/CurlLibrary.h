#pragma once
// The HTTP library's functions, opened on the first request instead of at launch: it and its
// TLS, Kerberos and directory dependencies (some 35 libraries) cost every start about 15 ms of
// loading, and a request comes seconds later, if at all. Only HttpRequest.cpp uses this file.
#include <curl/curl.h>

#include <string>

namespace wt {

struct CurlLibrary {
  decltype(&::curl_global_init) globalInit = nullptr;
  decltype(&::curl_easy_init) easyInit = nullptr;
  decltype(&::curl_easy_setopt) easySetopt = nullptr;
  decltype(&::curl_easy_getinfo) easyGetinfo = nullptr;
  decltype(&::curl_easy_strerror) easyStrerror = nullptr;
  decltype(&::curl_easy_cleanup) easyCleanup = nullptr;
  decltype(&::curl_multi_init) multiInit = nullptr;
  decltype(&::curl_multi_add_handle) multiAddHandle = nullptr;
  decltype(&::curl_multi_remove_handle) multiRemoveHandle = nullptr;
  decltype(&::curl_multi_perform) multiPerform = nullptr;
  decltype(&::curl_multi_poll) multiPoll = nullptr;
  decltype(&::curl_multi_wakeup) multiWakeup = nullptr;
  decltype(&::curl_multi_info_read) multiInfoRead = nullptr;
  decltype(&::curl_multi_cleanup) multiCleanup = nullptr;

  // Opens the library file, binds every function above and starts the library; false and why
  // when it cannot.
  bool open(const char* soname, std::string& problem);
};

// The system's library (libcurl.so.4), opened and initialised once for the whole process, on
// the first thread that asks; nullptr, with `problem` saying why, when it cannot be opened.
const CurlLibrary* curlLibrary(std::string* problem = nullptr);

}  // namespace wt
