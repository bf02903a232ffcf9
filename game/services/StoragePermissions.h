#pragma once
// The storage permissions the game asks for at start-up, through the platform's permission
// facility. A plain singleton, not a component; it lives for the whole run once made.
#include <array>
#include <string>

#include "engine/net/Permissions.h"

namespace wt {

class Log;

class StoragePermissions {
 public:
  static inline const std::string WRITE_STORAGE_PERMISSION = "android.permission.WRITE_EXTERNAL_STORAGE";
  static inline const std::string READ_STORAGE_PERMISSION = "android.permission.READ_EXTERNAL_STORAGE";

  static StoragePermissions& Instance();

  std::array<std::string, 2> permissionNames;  ///< Write first, then read.

  // Only the write permission is asked about.
  bool CheckPermissions() const;
  // Both names in one request; each answer writes a line to `log`.
  void AskForGrantPermissions(Log& log);
  void InitiatePermissionsUsage(Log& log);

 private:
  StoragePermissions();
  static StoragePermissions* _instance;

  // Made once and reused for every request.
  PermissionCallback granted_;
  PermissionCallback denied_;
  Log* log_ = nullptr;
};

}  // namespace wt
