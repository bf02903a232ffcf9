/*
 * Finds content files under the root folders, caches parsed JSON, and runs the worker thread that
 * makes objects ahead of their use. A scheduled object is put both in preloaded_ and in the
 * worker's queue. When get() asks for it, takePreloaded() removes it from the map, and finish()
 * either makes it on the spot or waits for the worker. The worker's mutex guards that hand-over;
 * preloaded_ itself is used without it and belongs to the main thread.
 */
#include "engine/scene/Content.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <fstream>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <stdexcept>

namespace wt {

Content::Content(std::vector<std::filesystem::path> roots) : roots_(std::move(roots)) {}

// Owned jointly by preloaded_ and the worker's queue, so it outlives whichever lets go first. The
// state moves from Queued to Making to Done; an entry that finish() makes itself stays at Making,
// and the worker skips it.
struct Content::Preload {
  std::function<std::any()> make;
  enum class State { Queued, Making, Done } state = State::Queued;  // guarded by the worker's mutex
  std::any value;
  std::exception_ptr error;
};

struct Content::Worker {
  std::mutex mutex;  // guards the queue, `stopping` and every Preload's state, value and error
  std::condition_variable changed;
  std::deque<std::shared_ptr<Preload>> queue;
  bool stopping = false;
  // Must stay the last member: the thread starts during construction and uses the mutex, condition
  // and queue at once.
  std::thread thread{[this] { work(); }};

  // Entries still queued are dropped, but join() waits for a make() in progress. Setting the flag
  // under the mutex keeps the worker from missing the wake-up.
  ~Worker() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    changed.notify_all();
    thread.join();
  }

  void work() {
    std::unique_lock lock(mutex);
    while (true) {
      changed.wait(lock, [this] { return stopping || !queue.empty(); });
      if (stopping) return;
      std::shared_ptr<Preload> preload = std::move(queue.front());
      queue.pop_front();
      if (preload->state != Preload::State::Queued) continue;  // the main thread took it
      preload->state = Preload::State::Making;
      // Making an object may be slow, so schedule() and finish() must be able to lock meanwhile.
      lock.unlock();
      std::any value;
      std::exception_ptr error;
      try {
        value = preload->make();
      } catch (...) {
        // An exception leaving the thread function would end the program; finish() rethrows it in
        // the caller instead.
        error = std::current_exception();
      }
      lock.lock();
      preload->value = std::move(value);
      preload->error = error;
      preload->state = Preload::State::Done;
      changed.notify_all();
    }
  }
};

// Defaulted here because Worker must be a complete type. Moving a Content leaves a running worker
// undisturbed: its thread refers to the Worker on the heap, not to the Content.
Content::~Content() = default;
Content::Content(Content&&) noexcept = default;
Content& Content::operator=(Content&&) noexcept = default;

void Content::schedule(std::string key, std::function<std::any()> make) {
  auto preload = std::make_shared<Preload>();
  preload->make = std::move(make);
  preloaded_.emplace(std::move(key), preload);
  if (!worker_) worker_ = std::make_unique<Worker>();
  {
    std::lock_guard lock(worker_->mutex);
    worker_->queue.push_back(std::move(preload));
  }
  worker_->changed.notify_all();
}

std::shared_ptr<Content::Preload> Content::takePreloaded(const std::string& key) {
  auto it = preloaded_.find(key);
  if (it == preloaded_.end()) return nullptr;
  std::shared_ptr<Preload> preload = std::move(it->second);
  preloaded_.erase(it);
  return preload;
}

// Expects an entry that takePreloaded() has already removed, so nobody else will ask for the value
// and it can be moved out.
std::any Content::finish(Preload& preload) {
  std::unique_lock lock(worker_->mutex);
  if (preload.state == Preload::State::Queued) {
    // Not begun: quicker made here than waited for behind the others.
    preload.state = Preload::State::Making;
    lock.unlock();
    return preload.make();  // throws as the worker would have
  }
  worker_->changed.wait(lock, [&] { return preload.state == Preload::State::Done; });
  if (preload.error) std::rethrow_exception(preload.error);
  return std::move(preload.value);
}

namespace {

void visitTexts(Content& content, const nlohmann::json& j, std::unordered_set<std::string>& seen,
                const std::function<void(const std::string&)>& visit) {
  if (j.is_object() || j.is_array()) {
    for (const auto& item : j) visitTexts(content, item, seen, visit);
    return;
  }
  if (!j.is_string()) return;
  const std::string& text = j.get_ref<const std::string&>();
  visit(text);
  // The insert succeeds once per path, which ends the recursion when templates name each other.
  if (text.starts_with("templates/") && text.ends_with(".json") && seen.insert(text).second) {
    try {
      visitTexts(content, *content.json(text), seen, visit);
    } catch (const std::exception&) {
      // Reported by the load that needs the template.
    }
  }
}

}  // namespace

void Content::forEachNamedText(const std::string& file, const std::function<void(const std::string&)>& visit) {
  std::unordered_set<std::string> seen{file};
  try {
    visitTexts(*this, *json(file), seen, visit);
  } catch (const std::exception&) {
    // Reported by the scene's own load.
  }
}

std::vector<std::filesystem::path> Content::defaultRoots() { return {WT_CONTENT_DIR, WT_GENERATED_DIR}; }

bool Content::isValidPath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
  size_t start = 0;
  // The bound is inclusive so that a trailing slash is caught: for "sounds/" start becomes 7, the
  // size, and the empty last part is rejected.
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string_view part = path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

std::optional<std::filesystem::path> Content::resolve(std::string_view path) const {
  if (!isValidPath(path)) return std::nullopt;
  for (const auto& root : roots_) {
    std::filesystem::path p = root / std::filesystem::path(std::string(path));
    // With an error code, a folder that cannot be examined counts as a miss and the next root is
    // tried.
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return std::nullopt;
}

std::shared_ptr<const nlohmann::json> Content::json(std::string_view path) {
  const std::string key(path);
  if (auto it = json_.find(key); it != json_.end()) return it->second;
  auto file = resolve(path);
  if (!file) throw std::runtime_error(key + ": no such content file");
  std::ifstream in(*file, std::ios::binary);
  std::shared_ptr<nlohmann::json> doc;
  try {
    doc = std::make_shared<nlohmann::json>(nlohmann::json::parse(in, nullptr, true, true));
  } catch (const nlohmann::json::exception& e) {  // a syntax error, or a number too large (out_of_range)
    throw std::runtime_error(key + ": not valid JSON (" + e.what() + ")");
  }
  json_[key] = doc;
  return doc;
}

}  // namespace wt
