/*
 * Checks an address, rewrites it for a desktop and hands it to an external program. openAddress
 * ties the steps together: the check comes first, so a refused address is neither traced nor
 * launched. The trace then gets the address as given, while the log and the opener get the one
 * desktopAddress returns.
 */
#include "engine/net/AddressOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/host/Trace.h"
#include "engine/net/NetSettings.h"
#include "engine/net/UrlText.h"

extern char** environ;

namespace wt {

namespace {

constexpr std::string_view kMarketDetails = "market://details?id=";
constexpr std::string_view kWebStoreDetails = "https://play.google.com/store/apps/details?id=";

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != prefix[i]) return false;
  }
  return true;
}

// Starts the opener with the address as its only argument; a thread waits for it so no
// finished child is left behind.
bool launch(const std::string& program, const std::string& address, std::string& error) {
  // The spawn call takes a null-terminated array of non-const pointers, with the program's own
  // name as first entry.
  std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(address.c_str()), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number itself, hence strerror(rc) rather than errno.
  const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    error = std::strerror(rc);
    return false;
  }
  // The thread outlives this call, so it copies `pid`. The exit status is dropped: an opener that
  // starts and then fails still counts as launched.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
}

}  // namespace

std::string desktopAddress(std::string_view address) {
  if (startsWithNoCase(address, kMarketDetails)) {
    return std::string(kWebStoreDetails) + std::string(address.substr(kMarketDetails.size()));
  }
  return std::string(address);
}

bool isOpenableAddress(std::string_view address) {
  // Read as unsigned, so UTF-8 bytes from 0x80 up don't turn negative and get refused as control
  // characters.
  for (unsigned char c : address) {
    if (c < 0x20 || c == 0x7f) return false;
  }
  return startsWithNoCase(address, "http://") || startsWithNoCase(address, "https://") ||
         startsWithNoCase(address, "market://");
}

bool openAddress(Runtime& runtime, const std::string& address) {
  if (!isOpenableAddress(address)) {
    runtime.log().warning("Refused to open an address that is not http, https or market: \"" + printableText(address) + "\"");
    return false;
  }
  if (Trace* trace = runtime.service<Trace>()) trace->event("url", {{"address", address}});
  const NetSettings& settings = netSettings(runtime);
  const std::string target = desktopAddress(address);
  if (!settings.launchOpener) {
    runtime.log().info("Open " + target + " (not launched in a run without a window)");
    return true;
  }
  std::string error;
  if (!launch(settings.openerPath, target, error)) {
    runtime.log().warning("Cannot start " + settings.openerPath + " for " + target + ": " + error);
    return false;
  }
  runtime.log().info("Open " + target);
  return true;
}

}  // namespace wt
