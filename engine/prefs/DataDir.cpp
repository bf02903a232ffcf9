#include "engine/prefs/DataDir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace wt {

std::filesystem::path defaultDataDir() {
  // A relative XDG_DATA_HOME is invalid by the base-directory convention and must be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
    return std::filesystem::path(xdg) / "wildtrails";
  }
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    // Services and some sandboxes run without HOME; the account's home folder is still right.
    const passwd* account = ::getpwuid(::getuid());
    home = account && account->pw_dir && *account->pw_dir ? account->pw_dir : ".";
  }
  return std::filesystem::path(home) / ".local" / "share" / "wildtrails";
}

}  // namespace wt
