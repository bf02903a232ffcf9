#pragma once
// Text helpers for values that came from elsewhere: building request addresses from them, and
// logging them.
#include <string>
#include <string_view>

namespace wt {

// Percent-encodes every byte but the unreserved characters (letters, digits, "-", ".", "_",
// "~"), so a value can never add parameters or change the address around it.
std::string percentEncode(std::string_view value);

// An application identifier as the stores accept it: 3 to 150 characters of letters, digits,
// "_" and ".", in dot-separated segments none of which is empty ("com.maker.game").
bool isValidApplicationId(std::string_view id);

// The text with every control character (C0, DEL, and C1 as UTF-8) replaced by "?": a
// server's or an address's text in the log can then neither fake lines nor drive the terminal.
std::string printableText(std::string_view text);

}  // namespace wt
