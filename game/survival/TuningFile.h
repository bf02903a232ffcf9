#pragma once
// A tuning file of the survival mode (content/survival/*.json), read once by the component that
// owns it. Every read checks kind and range and throws one error naming the file and the key
// ("survival/wildlife.json: zones[1].caps.deer must be a whole number >= 0"), so a broken file
// stops that component with a clear line in the log and never crashes the run.
#include <memory>
#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace wt {

class Content;

class TuningFile {
 public:
  // Throws std::runtime_error naming `path` when it is missing, unreadable or not an object.
  TuningFile(Content& content, std::string path);

  const nlohmann::json& root() const { return *root_; }
  const std::string& path() const { return path_; }

  // `where` names the object read from, as it appears in the error ("zones[1]"); empty: the root.
  float number(const nlohmann::json& in, const std::string& where, const char* key, float min) const;
  float numberOr(const nlohmann::json& in, const std::string& where, const char* key, float min, float fallback) const;
  int count(const nlohmann::json& in, const std::string& where, const char* key) const;
  std::string text(const nlohmann::json& in, const std::string& where, const char* key) const;
  // A ground position written [x, z].
  glm::vec2 groundPoint(const nlohmann::json& value, const std::string& where) const;
  const nlohmann::json& list(const nlohmann::json& in, const std::string& where, const char* key) const;
  const nlohmann::json& object(const nlohmann::json& in, const std::string& where, const char* key) const;

  [[noreturn]] void fail(const std::string& where, const std::string& what) const;

 private:
  const nlohmann::json& member(const nlohmann::json& in, const std::string& where, const char* key) const;

  std::string path_;
  std::shared_ptr<const nlohmann::json> root_;
};

// "zones" + 2 -> "zones[2]"; "zones[2]" + "caps" -> "zones[2].caps".
std::string tuningPath(const std::string& where, const std::string& key);
std::string tuningPath(const std::string& where, size_t index);

}  // namespace wt
