/*
 * Turns the bindings JSON into a complete layout and installs it in the InputBindings. Parsing
 * checks names, slot counts and key kinds against the built-in actions and throws at the first
 * mismatch; loading catches that and reports it as text. The layout is handed over only once it is
 * whole, so a bad file changes no binding.
 */
#include "engine/input/DefaultBindings.h"

#include <nlohmann/json.hpp>

#include "engine/scene/Content.h"

namespace wt {

namespace {
constexpr size_t kLongestKeyName = 32;  // SDL's longest key names are about 20 letters
}

std::vector<InputBindings::Action> parseDefaultBindings(const nlohmann::json& file) {
  if (!file.is_object() || !file.contains("actions") || !file["actions"].is_object()) {
    throw std::runtime_error("expected an object with an \"actions\" object");
  }
  const nlohmann::json& actions = file["actions"];
  // Unknown names are looked for separately, because the loop below visits only built-in actions
  // and would pass over a misspelt extra one.
  for (const auto& [name, keys] : actions.items()) {
    bool known = false;
    for (const InputBindings::Action& a : InputBindings::defaults()) known = known || a.name == name;
    if (!known) throw std::runtime_error("unknown action \"" + name + "\"");
  }
  std::vector<InputBindings::Action> layout;
  // Walks the built-in list, not the file, so the result has the order setDefaultLayout needs
  // however the JSON is sorted.
  for (const InputBindings::Action& builtIn : InputBindings::defaults()) {
    const auto it = actions.find(builtIn.name);
    if (it == actions.end()) throw std::runtime_error("no keys for the action \"" + builtIn.name + "\"");
    const std::string where = "action \"" + builtIn.name + "\"";
    if (!it->is_array() || it->size() != InputBindings::SlotCount) {
      throw std::runtime_error(where + ": expected [first key, second key, controller button]");
    }
    InputBindings::Action a{builtIn.name, {}};
    for (int s = 0; s < InputBindings::SlotCount; ++s) {
      const nlohmann::json& key = (*it)[static_cast<size_t>(s)];
      if (!key.is_string()) throw std::runtime_error(where + ": slot " + std::to_string(s + 1) + " is not a text");
      std::string name = key.get<std::string>();
      if (name.size() > kLongestKeyName) throw std::runtime_error(where + ": key name too long");
      const bool padSlot = s == InputBindings::Pad;
      // An empty name is a free slot and fits anywhere. Otherwise the kind must match: "Pad_X"
      // passes only in slot index 2, "Space" only in 0 or 1.
      if (!name.empty() && InputBindings::isPadKey(name) != padSlot) {
        throw std::runtime_error(where + (padSlot ? ": \"" + name + "\" is no controller button"
                                                  : ": the controller button \"" + name + "\" is in a key slot"));
      }
      a.keys[static_cast<size_t>(s)] = std::move(name);
    }
    layout.push_back(std::move(a));
  }
  return layout;
}

bool loadDefaultBindings(InputBindings& bindings, Content& content, std::string& error) {
  try {
    bindings.setDefaultLayout(parseDefaultBindings(*content.json(kDefaultBindingsPath)));
    return true;
  } catch (const std::exception& e) {
    // Content::json's own errors already name the file.
    const std::string what = e.what();
    // The path is put in front only if the message lacks it, so it isn't named twice.
    error = (what.find(kDefaultBindingsPath) == std::string::npos ? std::string(kDefaultBindingsPath) + ": " : "") +
            what + "; using the built-in key bindings";
    return false;
  }
}

}  // namespace wt
