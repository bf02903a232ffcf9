#pragma once
// The default key and controller layout, read from the content file input/bindings.json:
//   {"actions": {"Hit": ["Space", "", "Pad_X"], ...}}
// one entry per action the game knows (InputBindings::defaults()), each its first key, its
// second key and its controller button ("" for a free slot). A reset to defaults goes back to
// it; the player's own bindings in the progress store still win over it.
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/input/InputBindings.h"

namespace wt {

class Content;

constexpr const char* kDefaultBindingsPath = "input/bindings.json";

// Throws std::runtime_error saying what is wrong: an unknown or missing action, a slot that is
// not a text, a controller button in a key slot or a key in the controller slot.
std::vector<InputBindings::Action> parseDefaultBindings(const nlohmann::json& file);

// Hands the file's layout to `bindings`. On a missing or malformed file the built-in layout
// stays, and `error` is one line naming the file and what is wrong.
bool loadDefaultBindings(InputBindings& bindings, Content& content, std::string& error);

}  // namespace wt
