#pragma once
// One HTTP GET on a worker thread of its own, for timed sequences to poll:
//   auto request = HttpRequest::get(url, HttpLimits::from(netSettings(runtime())));
//   co_await waitUntil([&] { return request->done(); });
// Connect and total time, body size and redirects are bounded; only http and https are
// spoken, redirects included. A picture request also decodes the body on the worker.
// Destroying a request that is still running cancels it (its thread ends within milliseconds).
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>

#include "engine/net/Picture.h"

namespace wt {

struct NetSettings;

struct HttpLimits {
  double connectTimeoutSeconds = 5;       ///< [s, > 0]
  double totalTimeoutSeconds = 15;        ///< [s, > 0]
  size_t maxBodyBytes = 2 * 1024 * 1024;  ///< [bytes]
  int maxRedirects = 3;                   ///< [>= 0]
  int maxPictureSide = 1024;              ///< [pixels]

  static HttpLimits from(const NetSettings& settings);
};

class HttpRequest {
 public:
  enum class Result { Text, Picture };

  // Starts the request at once.
  static std::unique_ptr<HttpRequest> get(std::string url, const HttpLimits& limits, Result result = Result::Text);
  ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  const std::string& url() const { return url_; }
  // True once the request has succeeded or failed; the accessors below are valid from then on.
  bool done() const { return done_.load(std::memory_order_acquire); }
  bool failed() const { return !error_.empty(); }
  // Why it failed ("HTTP 404", "Timeout was reached", "body larger than 2097152 bytes", ...).
  const std::string& error() const { return error_; }
  long status() const { return status_; }  ///< The last response's status; 0 without one.
  const std::string& text() const { return body_; }
  const Picture& picture() const { return picture_; }

 private:
  struct Transfer;
  HttpRequest(std::string url, const HttpLimits& limits, Result result);
  bool begin();  // on the worker: opens the library if need be and sets the request up
  void run();

  std::string url_;
  HttpLimits limits_;
  Result result_;
  std::unique_ptr<Transfer> transfer_;  // the library's handles
  std::atomic<bool> done_{false};
  std::atomic<bool> cancelled_{false};
  // Written by the worker only, read by the owner only once done() is true.
  std::string error_;
  long status_ = 0;
  std::string body_;
  Picture picture_;
  std::thread thread_;
};

}  // namespace wt
