#pragma once
// A real HTTP server on 127.0.0.1 for tests (cpp-httplib), on a free port, serving from its
// own thread; it remembers the paths asked for. Routes are added before start().
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace wt::test {

class HttpTestServer {
 public:
  HttpTestServer() {
    server.set_logger([this](const httplib::Request& req, const httplib::Response&) {
      std::lock_guard lock(mutex_);
      requests_.push_back(req.path);
      targets_.push_back(req.target);
    });
  }
  ~HttpTestServer() { stop(); }

  void start() {
    port_ = server.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void stop() {
    stopping = true;
    server.stop();
    if (thread_.joinable()) thread_.join();
  }

  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int port() const { return port_; }

  // Paths asked for so far (logged once a response is complete).
  std::vector<std::string> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  // Path and query as sent.
  std::vector<std::string> targets() const {
    std::lock_guard lock(mutex_);
    return targets_;
  }
  bool asked(const std::string& path) const {
    for (const auto& p : requests()) {
      if (p == path) return true;
    }
    return false;
  }

  // A body sent one byte every `everyMs` for `bytes` bytes (chunked), until stopped.
  void serveSlowly(const std::string& path, int bytes, int everyMs) {
    server.Get(path, [this, bytes, everyMs](const httplib::Request&, httplib::Response& res) {
      auto sent = std::make_shared<int>(0);
      res.set_chunked_content_provider("text/plain", [this, bytes, everyMs, sent](size_t, httplib::DataSink& sink) {
        if (stopping || *sent >= bytes) {
          sink.done();
          return !stopping;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(everyMs));
        ++*sent;
        return sink.write("x", 1);
      });
    });
  }

  httplib::Server server;
  std::atomic<bool> stopping{false};

 private:
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::vector<std::string> targets_;
};

}  // namespace wt::test
