/*
 * Answers every request at once, calling `granted` for each name in order before returning;
 * `denied` is never called.
 */
#include "engine/net/Permissions.h"

namespace wt {

bool permissionGranted(std::string_view) { return true; }

void requestPermissions(const std::vector<std::string>& permissions, const PermissionCallback& granted,
                        const PermissionCallback&) {
  for (const std::string& p : permissions) {
    if (granted) granted(p);
  }
}

}  // namespace wt
