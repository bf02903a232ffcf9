#pragma once
// Text helpers for building request addresses from values that came from elsewhere.
#include <string>
#include <string_view>

namespace wt {

// Percent-encodes every byte but the unreserved characters (letters, digits, "-", ".", "_",
// "~"), so a value can never add parameters or change the address around it.
std::string percentEncode(std::string_view value);

// An application identifier as the stores accept it: 3 to 150 characters of letters, digits,
// "_" and ".", in dot-separated segments none of which is empty ("com.maker.game").
bool isValidApplicationId(std::string_view id);

}  // namespace wt
