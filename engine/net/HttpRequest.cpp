/*
 * Runs one GET through libcurl on a worker thread and leaves either a body or an error text. The
 * constructor starts run, which calls begin to set up the handles, drives the transfer, sorts the
 * outcome and sets done_ last. The library calls back into Transfer, which reaches the request
 * through its owner pointer. Owner and worker share the two atomics and, under wakeLock, the
 * handle used to wake the worker; the results belong to the worker until done_ is true.
 */
#include "engine/net/HttpRequest.h"

#include <mutex>

#include "engine/net/CurlLibrary.h"
#include "engine/net/NetSettings.h"

namespace wt {

namespace {

// Zero or less becomes 1 ms, because libcurl takes a 0 as "use the default" or "no limit". Other
// times round to the nearest: 1.2346 s gives 1235.
long milliseconds(double seconds) { return seconds <= 0 ? 1 : static_cast<long>(seconds * 1000.0 + 0.5); }

}  // namespace

HttpLimits HttpLimits::from(const NetSettings& s) {
  HttpLimits l;
  l.connectTimeoutSeconds = s.connectTimeoutSeconds;
  l.totalTimeoutSeconds = s.totalTimeoutSeconds;
  l.maxBodyBytes = s.maxBodyBytes;
  l.maxRedirects = s.maxRedirects;
  l.maxPictureSide = s.maxPictureSide;
  return l;
}

// The library keeps pointers to this object and its errorText, so it must stay in place until the
// handles are gone.
struct HttpRequest::Transfer {
  const CurlLibrary* curl = nullptr;
  CURL* easy = nullptr;
  CURLM* multi = nullptr;
  char errorText[CURL_ERROR_SIZE] = {};
  bool tooLarge = false;
  HttpRequest* owner = nullptr;
  // The multi handle once the worker has made it, for the owner to wake it when cancelling.
  std::mutex wakeLock;
  CURLM* wakeable = nullptr;

  ~Transfer() {
    // libcurl wants the easy handle taken out of the multi handle before either is cleaned up.
    // Handles exist only once `curl` is set, so it needs no check.
    if (multi && easy) curl->multiRemoveHandle(multi, easy);
    if (easy) curl->easyCleanup(easy);
    if (multi) curl->multiCleanup(multi);
  }

  static size_t write(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    std::string& body = t->owner->body_;
    // Checked before appending, so the body never exceeds the limit; a body of exactly that size
    // passes. This also covers replies that announce no length.
    if (body.size() + n > t->owner->limits_.maxBodyBytes) {
      t->tooLarge = true;
      return 0;  // makes the library stop with a write error
    }
    body.append(data, n);
    return n;
  }

  static int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    // A nonzero return makes the library abort the transfer.
    return t->owner->cancelled_.load(std::memory_order_relaxed) ? 1 : 0;
  }
};

std::unique_ptr<HttpRequest> HttpRequest::get(std::string url, const HttpLimits& limits, Result result) {
  return std::unique_ptr<HttpRequest>(new HttpRequest(std::move(url), limits, result));
}

// Everything the library does happens on the request's own thread, its first opening included,
// so that no frame waits for it.
HttpRequest::HttpRequest(std::string url, const HttpLimits& limits, Result result)
    : url_(std::move(url)), limits_(limits), result_(result), transfer_(std::make_unique<Transfer>()) {
  // Must be set before the thread starts, since the callbacks use it.
  transfer_->owner = this;
  thread_ = std::thread([this] { run(); });
}

HttpRequest::~HttpRequest() {
  {
    // The lock leaves two cases: the handle is published and gets woken, or the worker publishes
    // it later and then finds cancelled_ set before its first pass.
    std::lock_guard<std::mutex> lock(transfer_->wakeLock);
    cancelled_.store(true, std::memory_order_relaxed);
    if (transfer_->wakeable) transfer_->curl->multiWakeup(transfer_->wakeable);
  }
  // The worker uses the members, so it must end before they are destroyed.
  if (thread_.joinable()) thread_.join();
}

bool HttpRequest::begin() {
  Transfer& t = *transfer_;
  std::string problem;
  t.curl = curlLibrary(&problem);
  if (!t.curl) {
    error_ = "cannot make HTTP requests (" + problem + ")";
    return false;
  }
  const CurlLibrary& curl = *t.curl;
  t.easy = curl.easyInit();
  t.multi = curl.multiInit();
  if (!t.easy || !t.multi) {
    error_ = "cannot start an HTTP request";
    return false;
  }
  CURL* e = t.easy;
  curl.easySetopt(e, CURLOPT_URL, url_.c_str());
  curl.easySetopt(e, CURLOPT_HTTPGET, 1L);
  // Keeps libcurl from using signals for timeouts, which doesn't suit a process with several
  // threads.
  curl.easySetopt(e, CURLOPT_NOSIGNAL, 1L);
  curl.easySetopt(e, CURLOPT_ERRORBUFFER, t.errorText);
  curl.easySetopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl.easySetopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl.easySetopt(e, CURLOPT_FOLLOWLOCATION, limits_.maxRedirects > 0 ? 1L : 0L);
  curl.easySetopt(e, CURLOPT_MAXREDIRS, static_cast<long>(limits_.maxRedirects));
  curl.easySetopt(e, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(limits_.connectTimeoutSeconds));
  curl.easySetopt(e, CURLOPT_TIMEOUT_MS, milliseconds(limits_.totalTimeoutSeconds));
  curl.easySetopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maxBodyBytes));
  curl.easySetopt(e, CURLOPT_WRITEFUNCTION, &Transfer::write);
  curl.easySetopt(e, CURLOPT_WRITEDATA, &t);
  // The library calls the progress function, and so notices a cancel during a transfer, only with
  // this set to 0.
  curl.easySetopt(e, CURLOPT_NOPROGRESS, 0L);
  curl.easySetopt(e, CURLOPT_XFERINFOFUNCTION, &Transfer::progress);
  curl.easySetopt(e, CURLOPT_XFERINFODATA, &t);
  curl.multiAddHandle(t.multi, e);
  std::lock_guard<std::mutex> lock(t.wakeLock);
  t.wakeable = t.multi;
  return true;
}

void HttpRequest::run() {
  if (!begin()) {
    // Pairs with the acquire in done(): an owner that sees true also sees the error and results
    // written before it.
    done_.store(true, std::memory_order_release);
    return;
  }
  Transfer& t = *transfer_;
  const CurlLibrary& curl = *t.curl;
  int running = 1;
  while (running > 0 && !cancelled_.load(std::memory_order_relaxed)) {
    if (curl.multiPerform(t.multi, &running) != CURLM_OK) break;
    // Sleeps until there is traffic, a wakeup from the destructor or one second has passed.
    if (running > 0) curl.multiPoll(t.multi, nullptr, 0, 1000, nullptr);
  }
  // Stands when the loop ended without a finished message, so that case can't pass for success.
  CURLcode code = CURLE_ABORTED_BY_CALLBACK;
  int left = 0;
  while (CURLMsg* msg = curl.multiInfoRead(t.multi, &left)) {
    if (msg->msg == CURLMSG_DONE) code = msg->data.result;
  }
  curl.easyGetinfo(t.easy, CURLINFO_RESPONSE_CODE, &status_);

  // Order matters: a body cut off by write also ends with an error code, so the size is tested
  // before the general case.
  if (cancelled_.load(std::memory_order_relaxed)) {
    error_ = "cancelled";
  } else if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    error_ = "body larger than " + std::to_string(limits_.maxBodyBytes) + " bytes";
  } else if (code != CURLE_OK) {
    error_ = t.errorText[0] ? std::string(t.errorText) : std::string(curl.easyStrerror(code));
  } else if (status_ < 200 || status_ >= 300) {
    // With redirects turned off, a 302 ends here as "HTTP 302".
    error_ = "HTTP " + std::to_string(status_);
  } else if (result_ == Result::Picture) {
    std::string why;
    if (!decodePicture(reinterpret_cast<const uint8_t*>(body_.data()), body_.size(), limits_.maxPictureSide,
                       picture_, why)) {
      error_ = why;
    }
  }
  // A failed request keeps no partial body or picture; status_ stays readable.
  if (!error_.empty()) {
    body_.clear();
    picture_ = Picture{};
  }
  done_.store(true, std::memory_order_release);
}

}  // namespace wt
