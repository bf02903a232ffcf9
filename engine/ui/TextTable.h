#pragma once
// One language's texts: the English that the scenes and the game write, each with what a player
// of that language reads instead. English is the key, so a scene file keeps its own words and a
// text missing from the table is shown as it is written.
#include <string>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json_fwd.hpp>

namespace wt {

class TextTable {
 public:
  TextTable() = default;
  // An object of texts: {"PLAY": "JUGAR", ...}. Throws std::runtime_error naming `file` and the
  // first entry that is not a non-empty text.
  static TextTable fromJson(const nlohmann::json& j, const std::string& file);

  // The text in this language, or nullptr when the table does not know it.
  const std::string* find(std::string_view english) const;
  size_t size() const { return texts_.size(); }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::string, Hash, std::equal_to<>> texts_;
};

}  // namespace wt
