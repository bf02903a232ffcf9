// What the content server answers, as the cross-promotion reads it: the promoted game's id (the
// body of the id file), its use in a store address, and the device report's date text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/net/DateText.h"
#include "engine/net/UrlText.h"

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The inverse of percentEncode; aborts on anything percentEncode cannot have written.
std::string percentDecode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) std::abort();
    const int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
    if (hi < 0 || lo < 0) std::abort();
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const std::string encoded = wt::percentEncode(body);
  if (percentDecode(encoded) != body) std::abort();
  // A valid id goes into an address as it is: it has nothing to escape.
  if (wt::isValidApplicationId(body) && encoded != body) std::abort();

  wt::LocalDateTime when;
  if (wt::parseGeneralDateTime(body, when)) {
    if (!when.valid()) std::abort();
    wt::LocalDateTime again;
    if (!wt::parseGeneralDateTime(wt::formatGeneralDateTime(when), again) || !(again == when)) std::abort();
    (void)wt::formatIsoDate(when);
  }
  return 0;
}
