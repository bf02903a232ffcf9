#include "engine/scene/Content.h"

#include <fstream>
#include <stdexcept>

namespace wt {

Content::Content(std::vector<std::filesystem::path> roots) : roots_(std::move(roots)) {}

std::vector<std::filesystem::path> Content::defaultRoots() { return {WT_CONTENT_DIR, WT_GENERATED_DIR}; }

bool Content::isValidPath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
  size_t start = 0;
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
