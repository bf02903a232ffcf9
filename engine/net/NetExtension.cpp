#include "engine/net/NetExtension.h"

#include <memory>

#include "engine/core/Runtime.h"
#include "engine/net/NetSettings.h"

namespace wt {

HostExtension netExtension() {
  auto settings = std::make_shared<NetSettings>(NetSettings::build());
  return [settings](HostContext& context) {
    settings->launchOpener = context.options->mode == HostOptions::Mode::Windowed;
    context.runtime->provide<NetSettings>(settings.get());
  };
}

}  // namespace wt
