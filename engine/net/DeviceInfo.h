#pragma once
// What the platform tells about the device and the application: identifier, product name,
// a stable device id (made once and kept in the data folder), model, operating system and
// the system language's English name.
#include <filesystem>
#include <string>
#include <string_view>

namespace wt {

struct NetSettings;

struct DeviceInfo {
  std::string applicationId;  ///< "com.wildtrails.game"
  std::string productName;    ///< "Wild Trails"
  std::string deviceId;       ///< 32 hex digits, the same on every run with this data folder
  std::string model;          ///< The machine's DMI product name, or "Linux PC"
  std::string os;             ///< Distribution and kernel, e.g. "Debian GNU/Linux 12 (bookworm); Linux 6.1.0 x86_64"
  std::string language;       ///< "English", "German", ...; "Unknown" when not set
};

DeviceInfo deviceInfo(const NetSettings& settings, const std::filesystem::path& dataDir);

// Reads the id stored in `dataDir`, or makes and stores a new one.
std::string stableDeviceId(const std::filesystem::path& dataDir);

// "en_US.UTF-8" -> "English"; a locale with no known language gives "Unknown".
std::string languageName(std::string_view locale);

}  // namespace wt
