/*
 * Asks the platform for the storage permissions unless write access is already held.
 * InitiatePermissionsUsage checks first and only then sends the request, passing the two callbacks
 * built in the constructor.
 */
#include "game/services/StoragePermissions.h"

#include <vector>

#include "engine/core/Log.h"

namespace wt {

StoragePermissions* StoragePermissions::_instance = nullptr;

StoragePermissions& StoragePermissions::Instance() {
  if (!_instance) {
    static StoragePermissions made;  // lives until the program ends
    _instance = &made;
  }
  return *_instance;
}

StoragePermissions::StoragePermissions() : permissionNames{WRITE_STORAGE_PERMISSION, READ_STORAGE_PERMISSION} {
  // Both callbacks capture this, so they rely on the instance living as long as the program. They
  // read log_ when they run, so an answer goes to the log given by the latest request.
  granted_ = [this](const std::string&) {
    if (log_) log_->info("permissions granted");
  };
  denied_ = [this](const std::string&) {
    if (log_) log_->info("permissions denied");
  };
}

bool StoragePermissions::CheckPermissions() const { return permissionGranted(WRITE_STORAGE_PERMISSION); }

void StoragePermissions::AskForGrantPermissions(Log& log) {
  log_ = &log;
  requestPermissions(std::vector<std::string>(permissionNames.begin(), permissionNames.end()), granted_, denied_);
}

void StoragePermissions::InitiatePermissionsUsage(Log& log) {
  if (!CheckPermissions()) AskForGrantPermissions(log);
}

}  // namespace wt
