/*
 * Copies the settings once; the returned callable owns that copy and hands each runtime a plain
 * pointer to it.
 */
#include "engine/net/NetExtension.h"

#include <memory>

#include "engine/core/Runtime.h"

namespace wt {

HostExtension netExtension(const NetSettings& base) {
  auto settings = std::make_shared<NetSettings>(base);
  return [settings](HostContext& context) {
    settings->launchOpener = context.options->mode == HostOptions::Mode::Windowed;
    context.runtime->provide<NetSettings>(settings.get());
  };
}

}  // namespace wt
