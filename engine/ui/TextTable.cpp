/*
 * Builds the lookup table from a JSON object and answers with pointers into its own storage, which
 * must not outlive it.
 */
#include "engine/ui/TextTable.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

namespace wt {

TextTable TextTable::fromJson(const nlohmann::json& j, const std::string& file) {
  if (!j.is_object()) throw std::runtime_error(file + ": must be an object of texts");
  TextTable table;
  for (const auto& [english, shown] : j.items()) {
    // Type first: get_ref on a non-string would throw the JSON library's own exception, without
    // the file name.
    if (!shown.is_string() || shown.get_ref<const std::string&>().empty())
      throw std::runtime_error(file + ": \"" + english + "\" must be a non-empty text");
    table.texts_.emplace(english, shown.get<std::string>());
  }
  return table;
}

const std::string* TextTable::find(std::string_view english) const {
  const auto it = texts_.find(english);
  return it == texts_.end() ? nullptr : &it->second;
}

}  // namespace wt
