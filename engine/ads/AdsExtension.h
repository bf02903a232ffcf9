#pragma once
// Gives a host's runtime the desktop ads provider (a subsystem and the AdsMediation service).
#include "engine/host/Host.h"

namespace wt {

// `fill` false: every load fails with "no fill" (--no-ads). Load delays follow the run's seed.
HostExtension desktopAdsExtension(bool fill);

}  // namespace wt
