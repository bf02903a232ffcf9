#include "engine/ads/AdsExtension.h"

#include <memory>

#include "engine/ads/DesktopAds.h"
#include "engine/core/Runtime.h"

namespace wt {

HostExtension desktopAdsExtension(bool fill) {
  // Held by the host, so the provider outlives the run's runtime as it must.
  auto holder = std::make_shared<std::unique_ptr<DesktopAds>>();
  return [holder, fill](HostContext& context) {
    DesktopAdsSettings settings;
    settings.fill = fill;
    settings.seed = context.options->seed;
    *holder = std::make_unique<DesktopAds>(*context.runtime, settings);
    context.runtime->addSubsystem(holder->get());
    context.runtime->provide<AdsMediation>(holder->get());
  };
}

}  // namespace wt
