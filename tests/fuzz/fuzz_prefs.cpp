// The progress-store file format from arbitrary bytes: decoding never crashes, and whatever
// decodes is written back in a form that decodes to the same entries.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/PrefsFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using wt::PrefsStore;
  std::vector<PrefsStore::Entry> first;
  if (!wt::decodePrefs(std::string_view(reinterpret_cast<const char*>(data), size), first).empty()) return 0;
  const std::string written = wt::encodePrefs(first);
  std::vector<PrefsStore::Entry> second;
  if (!wt::decodePrefs(written, second).empty()) std::abort();  // our own file must read back
  // Text that is not UTF-8 is written with replacement characters, so compare the written forms.
  if (wt::encodePrefs(second) != written) std::abort();
  return 0;
}
