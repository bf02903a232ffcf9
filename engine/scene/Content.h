#pragma once
// Content files: resolves content paths ("scenes/Menu.json", "sounds/ui/button.wav") against
// the content folders and caches what has been loaded, so each file is read once. Objects may be
// made ahead of time on a worker thread (preload), for a scene that is about to open.
#include <any>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace wt {

class Content {
 public:
  // Folders searched in order: the hand-written content, then the generated files.
  explicit Content(std::vector<std::filesystem::path> roots);
  // Waits for the object the worker is making, if any; what it has not begun is dropped.
  ~Content();
  Content(Content&&) noexcept;
  Content& operator=(Content&&) noexcept;
  // The default folders of this build (WT_CONTENT_DIR, WT_GENERATED_DIR).
  static std::vector<std::filesystem::path> defaultRoots();

  const std::vector<std::filesystem::path>& roots() const { return roots_; }

  // A content path is relative, with no "..": anything else is rejected, so a file can't
  // point outside the content folders.
  static bool isValidPath(std::string_view path);
  std::optional<std::filesystem::path> resolve(std::string_view path) const;
  bool exists(std::string_view path) const { return resolve(path).has_value(); }

  // Parsed JSON, cached. Throws std::runtime_error naming the file on a missing file or a
  // parse error.
  std::shared_ptr<const nlohmann::json> json(std::string_view path);

  // A cached object of any kind, made by `load` on first use (clips, sprites, models).
  template <class T>
  std::shared_ptr<const T> get(std::string_view path, const std::function<std::shared_ptr<const T>(
                                                          const std::filesystem::path&)>& load) {
    const std::string key = std::string(typeid(T).name()) + "|" + std::string(path);
    if (auto it = cache_.find(key); it != cache_.end()) return std::any_cast<std::shared_ptr<const T>>(it->second);
    if (auto ahead = takePreloaded(key)) {
      // Made (or being made) by the worker: its result, or the error `load` threw there.
      auto value = std::any_cast<std::shared_ptr<const T>>(finish(*ahead));
      if (value) cache_[key] = value;
      return value;
    }
    auto file = resolve(path);
    if (!file) return nullptr;
    auto value = load(*file);
    if (value) cache_[key] = value;
    return value;
  }

  // Calls `visit` with every text in the scene or template file `file` and in the template
  // files ("templates/....json") it names, each once: the paths a scene will ask for when it
  // loads, for preloading. A file that cannot be read is skipped: its scene's load reports it.
  void forEachNamedText(const std::string& file, const std::function<void(const std::string&)>& visit);

  // Starts making what get<T>(path, load) would make, on a worker thread, so that the get()
  // finds it ready. `load` must touch nothing but its file and its own data. A get() that comes
  // before the worker began makes the object itself; one that comes while the worker is at it
  // waits. Paths already loaded or that name no file are left alone. Main thread only.
  template <class T>
  void preload(std::string_view path, std::function<std::shared_ptr<const T>(const std::filesystem::path&)> load) {
    std::string key = std::string(typeid(T).name()) + "|" + std::string(path);
    if (cache_.count(key) || preloaded_.count(key)) return;
    auto file = resolve(path);
    if (!file) return;
    schedule(std::move(key), [load = std::move(load), file = *file]() -> std::any { return load(file); });
  }

 private:
  struct Preload;  // one object being made ahead
  struct Worker;   // the thread and its queue

  void schedule(std::string key, std::function<std::any()> make);
  std::shared_ptr<Preload> takePreloaded(const std::string& key);
  std::any finish(Preload& preload);

  std::vector<std::filesystem::path> roots_;
  std::unordered_map<std::string, std::shared_ptr<const nlohmann::json>> json_;
  std::unordered_map<std::string, std::any> cache_;

  std::unordered_map<std::string, std::shared_ptr<Preload>> preloaded_;  // main thread only
  std::unique_ptr<Worker> worker_;  // made by the first preload
};

}  // namespace wt
