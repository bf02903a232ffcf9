#include "engine/net/HttpRequest.h"

#include <mutex>

#include <curl/curl.h>

#include "engine/net/NetSettings.h"

namespace wt {

namespace {

void initialiseLibraryOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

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

struct HttpRequest::Transfer {
  CURL* easy = nullptr;
  CURLM* multi = nullptr;
  char errorText[CURL_ERROR_SIZE] = {};
  bool tooLarge = false;
  HttpRequest* owner = nullptr;

  ~Transfer() {
    if (multi && easy) curl_multi_remove_handle(multi, easy);
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);
  }

  static size_t write(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    std::string& body = t->owner->body_;
    if (body.size() + n > t->owner->limits_.maxBodyBytes) {
      t->tooLarge = true;
      return 0;  // makes the library stop with a write error
    }
    body.append(data, n);
    return n;
  }

  static int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->owner->cancelled_.load(std::memory_order_relaxed) ? 1 : 0;
  }
};

std::unique_ptr<HttpRequest> HttpRequest::get(std::string url, const HttpLimits& limits, Result result) {
  return std::unique_ptr<HttpRequest>(new HttpRequest(std::move(url), limits, result));
}

HttpRequest::HttpRequest(std::string url, const HttpLimits& limits, Result result)
    : url_(std::move(url)), limits_(limits), result_(result), transfer_(std::make_unique<Transfer>()) {
  initialiseLibraryOnce();
  Transfer& t = *transfer_;
  t.owner = this;
  t.easy = curl_easy_init();
  t.multi = curl_multi_init();
  if (!t.easy || !t.multi) {
    error_ = "cannot start an HTTP request";
    done_.store(true, std::memory_order_release);
    return;
  }
  CURL* e = t.easy;
  curl_easy_setopt(e, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, limits_.maxRedirects > 0 ? 1L : 0L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(limits_.maxRedirects));
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(limits_.connectTimeoutSeconds));
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, milliseconds(limits_.totalTimeoutSeconds));
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maxBodyBytes));
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::write);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Transfer::progress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
  curl_multi_add_handle(t.multi, e);
  thread_ = std::thread([this] { run(); });
}

HttpRequest::~HttpRequest() {
  cancelled_.store(true, std::memory_order_relaxed);
  if (transfer_ && transfer_->multi) curl_multi_wakeup(transfer_->multi);
  if (thread_.joinable()) thread_.join();
}

void HttpRequest::run() {
  Transfer& t = *transfer_;
  int running = 1;
  while (running > 0 && !cancelled_.load(std::memory_order_relaxed)) {
    if (curl_multi_perform(t.multi, &running) != CURLM_OK) break;
    if (running > 0) curl_multi_poll(t.multi, nullptr, 0, 1000, nullptr);
  }
  CURLcode code = CURLE_ABORTED_BY_CALLBACK;
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(t.multi, &left)) {
    if (msg->msg == CURLMSG_DONE) code = msg->data.result;
  }
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status_);

  if (cancelled_.load(std::memory_order_relaxed)) {
    error_ = "cancelled";
  } else if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    error_ = "body larger than " + std::to_string(limits_.maxBodyBytes) + " bytes";
  } else if (code != CURLE_OK) {
    error_ = t.errorText[0] ? std::string(t.errorText) : std::string(curl_easy_strerror(code));
  } else if (status_ < 200 || status_ >= 300) {
    error_ = "HTTP " + std::to_string(status_);
  } else if (result_ == Result::Picture) {
    std::string why;
    if (!decodePicture(reinterpret_cast<const uint8_t*>(body_.data()), body_.size(), limits_.maxPictureSide,
                       picture_, why)) {
      error_ = why;
    }
  }
  if (!error_.empty()) {
    body_.clear();
    picture_ = Picture{};
  }
  done_.store(true, std::memory_order_release);
}

}  // namespace wt
