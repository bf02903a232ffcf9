#pragma once
// Gives a host's runtime this build's network settings; only a windowed run starts the
// desktop's opener for an address, the others trace and log it.
#include "engine/host/Host.h"

namespace wt {

HostExtension netExtension();

}  // namespace wt
