#pragma once
// Opening an address in the desktop's browser or store: http, https and market addresses
// only, handed to the opener program (xdg-open) as one argument — never through a shell.
// A store address "market://details?id=X" has no handler on a desktop, so the web store page
// for X is opened instead. Every opened address is traced as `url` {address} and logged; runs
// without a window (NetSettings::launchOpener false) stop there and start no program.
#include <string>
#include <string_view>

namespace wt {

class Runtime;

// The address the desktop actually opens: the web store page for a market address, the
// address itself otherwise.
std::string desktopAddress(std::string_view address);

// True for http:, https: and market: addresses without control characters.
bool isOpenableAddress(std::string_view address);

// Opens `address` with the run's settings. False when the address is refused or the opener
// cannot be started; both are logged.
bool openAddress(Runtime& runtime, const std::string& address);

}  // namespace wt
