#pragma once
// Parses the flags of `wildtrails` into host options, with a clear message for every bad
// flag or value.
#include <optional>
#include <string>
#include <vector>

#include "engine/host/Host.h"

namespace wt {

struct CommandLine {
  HostOptions host;
  int story = 0;  // 1..10 with --story, else 0
  std::string extraContent;  // --content-dir
  bool help = false;
  bool version = false;
  bool windowRequested = false;  // neither --headless nor --offscreen
  bool noAds = false;            // --no-ads: the ads layer fills nothing
  std::optional<std::string> contentServer;  // --content-server, else WT_CONTENT_SERVER
  std::optional<std::string> probeAddress;   // --probe-address, else WT_PROBE_ADDRESS
};

// Returns an empty text on success, else the message for the player.
std::string parseCommandLine(const std::vector<std::string>& args, CommandLine& out);
const char* usageText();

}  // namespace wt
