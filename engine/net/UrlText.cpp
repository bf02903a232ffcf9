/*
 * Encodes, checks and cleans text byte by byte. The character test is plain ASCII and ignores the
 * locale, so results do not vary between systems.
 */
#include "engine/net/UrlText.h"

namespace wt {

namespace {

bool isAlnum(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

constexpr size_t kMinIdLength = 3;
constexpr size_t kMaxIdLength = 150;

}  // namespace

std::string percentEncode(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  // Bytes are taken as unsigned so that c >> 4 is a valid index from 0 to 15: a space becomes %20,
  // and the UTF-8 bytes c3 a9 become %C3%A9.
  for (unsigned char c : value) {
    if (isAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

bool isValidApplicationId(std::string_view id) {
  // The length test comes first because front() and back() need a non-empty string.
  if (id.size() < kMinIdLength || id.size() > kMaxIdLength) return false;
  if (id.front() == '.' || id.back() == '.') return false;
  char previous = 0;
  for (unsigned char c : id) {
    if (!(isAlnum(c) || c == '_' || c == '.')) return false;
    if (c == '.' && previous == '.') return false;
    previous = static_cast<char>(c);
  }
  return true;
}

std::string printableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // A C1 control takes two bytes in UTF-8, c2 80 to c2 9f; the pair becomes a single "?" and the
    // extra step skips its second byte.
    if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
      out += '?';
      ++i;
    } else {
      out += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace wt
