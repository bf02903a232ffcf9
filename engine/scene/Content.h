#pragma once
// Content files: resolves content paths ("scenes/Menu.json", "sounds/ui/button.wav") against
// the content folders and caches what has been loaded, so each file is read once.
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
    auto file = resolve(path);
    if (!file) return nullptr;
    auto value = load(*file);
    if (value) cache_[key] = value;
    return value;
  }

 private:
  std::vector<std::filesystem::path> roots_;
  std::unordered_map<std::string, std::shared_ptr<const nlohmann::json>> json_;
  std::unordered_map<std::string, std::any> cache_;
};

}  // namespace wt
