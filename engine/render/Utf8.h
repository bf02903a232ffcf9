#pragma once
// UTF-8 decoding for text drawing; malformed input never stops a text from being drawn.
#include <cstdint>
#include <string_view>

namespace wt {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the code point starting at text[pos] and advances pos past it. A malformed or
// truncated sequence, an overlong form or a surrogate yields U+FFFD and skips one byte.
char32_t decodeUtf8(std::string_view text, size_t& pos);

}  // namespace wt
