/*
 * Gathers a description of the machine from system files, the kernel and environment variables,
 * with a fallback text where a source gives nothing. deviceInfo combines these with two names from
 * the settings. The device id is the one part that is also written: stableDeviceId reuses a
 * well-formed stored id and otherwise makes a new one.
 */
#include "engine/net/DeviceInfo.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <fstream>
#include <random>

#include "engine/net/NetSettings.h"
#include "engine/prefs/SafeFile.h"

namespace wt {

namespace {

constexpr const char* kDeviceIdFile = "device-id";
constexpr size_t kIdDigits = 32;
constexpr size_t kMaxSystemText = 256;  // the most read from a system file

std::string trimmed(std::string s) {
  // Control characters count as space too, which covers the newline that ends these files. The
  // unsigned parameter keeps UTF-8 bytes from being trimmed.
  const auto notSpace = [](unsigned char c) { return c > ' '; };
  while (!s.empty() && !notSpace(static_cast<unsigned char>(s.back()))) s.pop_back();
  size_t i = 0;
  while (i < s.size() && !notSpace(static_cast<unsigned char>(s[i]))) ++i;
  return s.substr(i);
}

std::string readSmallFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::string text(kMaxSystemText, '\0');
  // A file shorter than the buffer makes the read fail, but gcount still tells how many bytes
  // arrived.
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

bool isDeviceId(const std::string& s) {
  // Accepts just what stableDeviceId writes; upper-case hex digits are refused.
  if (s.size() != kIdDigits) return false;
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::string machineModel() {
  std::string model = trimmed(readSmallFile("/sys/devices/virtual/dmi/id/product_name"));
  return model.empty() ? "Linux PC" : model;
}

std::string osRelease() {
  std::ifstream in("/etc/os-release");
  std::string line;
  while (in && std::getline(in, line)) {
    if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
    // 12 is the length of "PRETTY_NAME=". Quotes are removed only as a matching pair, and the size
    // check keeps a lone quote from counting as both ends.
    std::string v = line.substr(12);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    return trimmed(v.substr(0, kMaxSystemText));
  }
  return {};
}

std::string operatingSystem() {
  std::string kernel = "Linux";
  utsname u{};
  if (uname(&u) == 0) kernel = std::string(u.sysname) + " " + u.release + " " + u.machine;
  const std::string distribution = osRelease();
  return distribution.empty() ? kernel : distribution + "; " + kernel;
}

std::string systemLanguage() {
  // The variables in the order the C library consults them for messages.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    // A variable set to nothing counts as unset. The first one with text decides, even if its
    // language turns out to be "Unknown".
    if (v && *v) return languageName(v);
  }
  return "Unknown";
}

}  // namespace

std::string languageName(std::string_view locale) {
  // "de_DE.UTF-8" gives "de" and "C.UTF-8" gives "C"; without a separator the whole text is the
  // code.
  const std::string_view code = locale.substr(0, locale.find_first_of("_.@"));
  if (code == "C" || code == "POSIX") return "English";
  static const std::pair<std::string_view, const char*> kNames[] = {
      {"af", "Afrikaans"}, {"ar", "Arabic"},     {"eu", "Basque"},      {"be", "Belarusian"}, {"bg", "Bulgarian"},
      {"ca", "Catalan"},   {"zh", "Chinese"},    {"cs", "Czech"},       {"da", "Danish"},     {"nl", "Dutch"},
      {"en", "English"},   {"et", "Estonian"},   {"fo", "Faroese"},     {"fi", "Finnish"},    {"fr", "French"},
      {"de", "German"},    {"el", "Greek"},      {"he", "Hebrew"},      {"hu", "Hungarian"},  {"is", "Icelandic"},
      {"id", "Indonesian"}, {"it", "Italian"},   {"ja", "Japanese"},    {"ko", "Korean"},     {"lv", "Latvian"},
      {"lt", "Lithuanian"}, {"nb", "Norwegian"}, {"nn", "Norwegian"},   {"no", "Norwegian"},  {"pl", "Polish"},
      {"pt", "Portuguese"}, {"ro", "Romanian"},  {"ru", "Russian"},     {"sr", "Serbo-Croatian"}, {"hr", "Serbo-Croatian"},
      {"sk", "Slovak"},    {"sl", "Slovenian"},  {"es", "Spanish"},     {"sv", "Swedish"},    {"th", "Thai"},
      {"tr", "Turkish"},   {"uk", "Ukrainian"},  {"vi", "Vietnamese"},  {"hi", "Hindi"},
  };
  // The match is exact, so "EN" or a three-letter code finds nothing.
  for (const auto& [c, name] : kNames) {
    if (c == code) return name;
  }
  return "Unknown";
}

std::string stableDeviceId(const std::filesystem::path& dataDir) {
  const std::filesystem::path file = dataDir / kDeviceIdFile;
  std::string stored;
  // A file that cannot be read, or holds something other than an id, leads to a new id that
  // replaces it.
  if (readWholeFile(file, stored) == ReadResult::Ok) {
    // The id is stored with a newline, which would make it 33 characters long and fail the length
    // check.
    stored = trimmed(stored);
    if (isDeviceId(stored)) return stored;
  }
  std::random_device entropy;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  while (id.size() < kIdDigits) {
    // Each 32-bit word gives eight digits, lowest four bits first, so an id takes four words. A
    // word ending in 2f adds "f", then "2".
    for (uint32_t word = entropy(), i = 0; i < 8 && id.size() < kIdDigits; ++i, word >>= 4) id += kHex[word & 15];
  }
  replaceFileDurably(file, id + "\n");  // if this fails the id simply changes next run
  return id;
}

// Nothing is cached: each call reads the sources again and may write the id file.
DeviceInfo deviceInfo(const NetSettings& settings, const std::filesystem::path& dataDir) {
  DeviceInfo d;
  d.applicationId = settings.applicationId;
  d.productName = settings.productName;
  d.deviceId = stableDeviceId(dataDir);
  d.model = machineModel();
  d.os = operatingSystem();
  d.language = systemLanguage();
  return d;
}

}  // namespace wt
