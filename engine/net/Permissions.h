#pragma once
// The runtime-permission facility. On a desktop every permission an app may ask for is
// granted already: the query says so and a request answers "granted" for each name.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wt {

bool permissionGranted(std::string_view permission);

using PermissionCallback = std::function<void(const std::string& permission)>;
// Answers each name through `granted` or `denied`.
void requestPermissions(const std::vector<std::string>& permissions, const PermissionCallback& granted,
                        const PermissionCallback& denied);

}  // namespace wt
