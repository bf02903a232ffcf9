#pragma once
// Gives a host's runtime its network settings (the build's, or the player's replacements);
// only a windowed run starts the desktop's opener for an address, the others trace and log it.
#include "engine/host/Host.h"
#include "engine/net/NetSettings.h"

namespace wt {

HostExtension netExtension(const NetSettings& settings = NetSettings::build());

}  // namespace wt
