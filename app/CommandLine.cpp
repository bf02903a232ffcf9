/*
 * Reads the option words from left to right in one pass, writing each flag's value straight into
 * the caller's CommandLine and stopping at the first word it cannot use. Number words go through
 * two strict parsers that accept a text only when the whole of it is a number, and ranges are
 * tested before a value is narrowed to its field. Rules that involve two flags wait until the loop
 * has ended, so the order of the flags does not matter. After an error the output keeps whatever
 * was read before it, so a caller should look at the returned text first.
 */
#include "app/CommandLine.h"

#include <cmath>
#include <cstdlib>

namespace wt {

// The ranges and defaults in this text are typed by hand, so a changed limit, such as the 1-10 of
// --story, has to be changed both here and in parseCommandLine().
const char* usageText() {
  return R"(Usage: wildtrails [options]
       wildtrails prefs [--data-dir DIR] list | get KEY | set KEY int|float|text VALUE | delete KEY

Without --headless or --offscreen the game opens a window (F11: full screen, F12: screenshot).

Options:
  --headless          no window, silent audio, fixed time step
  --offscreen         like --headless but renders with OpenGL ES and no display
                      (for screenshots; the script's "screenshot FILE" saves a PNG)
  --data-dir DIR      where the progress store and the log live
                      (default: $XDG_DATA_HOME/wildtrails or ~/.local/share/wildtrails)
  --content-dir DIR   look for content files in DIR first (mods, tests)
  --scene NAME|INDEX  start in this scene instead of waiting for the splash screen
  --story N           play story N (1-10) at once
  --dt S              fixed time step in seconds (default 0.016667)
  --frames N          stop after N frames
  --seconds S         stop after S seconds
  --script FILE       run an automation script
  --trace FILE        write a JSON-lines trace of the run
  --seed N            seed of the random numbers (default 1)
  --dev               development build: extra diagnostics in the log
  --verbose           every log line on stderr, not only warnings and errors
  --width W           window or offscreen picture width in pixels (default 1280)
  --height H          window or offscreen picture height in pixels (default 720)
  --fullscreen        start in full screen (F11 toggles)
  --no-ads            show no ads: every banner and interstitial load finds nothing
                      (scripts that click through levels want this)
  --content-server URL
                      the http or https folder our other games' promotion comes from
                      (also $WT_CONTENT_SERVER; default: this build's setting)
  --probe-address IP  the numeric IPv4 address pinged once at start to tell whether the
                      machine is online, or "off": no ping and no promotion downloads
                      (also $WT_PROBE_ADDRESS; default: this build's setting)
  --version           print the version and exit
  --help              print this text and exit
)";
}

namespace {

// Digits only: std::stoull alone would take leading spaces and turn "-1" into a huge number. The
// 19-digit limit keeps it from throwing, since 9999999999999999999 is still below 2^64; leading
// zeros count towards the limit.
bool parseUnsigned(const std::string& s, uint64_t& out) {
  if (s.empty() || s.size() > 19) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  out = std::stoull(s);
  return true;
}

// strtod stops at the first character it cannot use, so "0.5x" leaves end short of the text's end
// and is refused. The finite test turns away "inf", "nan" and overflow such as "1e999". out is
// written even when the result is false.
bool parsePositive(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out) && out > 0;
}

}  // namespace

std::string parseCommandLine(const std::vector<std::string>& args, CommandLine& out) {
  bool headless = false, offscreen = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next word whatever it looks like, so "--scene --dev" asks for a scene named
    // "--dev". Moving the loop's own index keeps the value from being read again as a flag; a
    // stays bound to the flag's word, so messages still name the flag.
    auto value = [&](std::string& v) -> bool {
      if (i + 1 >= args.size()) return false;
      v = args[++i];
      return true;
    };
    std::string v;
    uint64_t n = 0;
    double d = 0;
    if (a == "--help" || a == "-h") {
      out.help = true;
    } else if (a == "--version") {
      out.version = true;
    } else if (a == "--headless") {
      headless = true;
    } else if (a == "--offscreen") {
      offscreen = true;
    } else if (a == "--dev") {
      out.host.dev = true;
    } else if (a == "--verbose") {
      out.host.verbose = true;
    } else if (a == "--fullscreen") {
      out.host.fullscreen = true;
    } else if (a == "--no-ads") {
      out.noAds = true;
    } else if (a == "--data-dir" || a == "--scene" || a == "--script" || a == "--trace" || a == "--content-dir" ||
               a == "--content-server" || a == "--probe-address") {
      // An empty value counts as missing, which lets an empty startScene mean "not given" in the
      // check after the loop.
      if (!value(v) || v.empty()) return a + " needs a value";
      if (a == "--content-server") out.contentServer = v;
      if (a == "--probe-address") out.probeAddress = v;
      if (a == "--content-dir") out.extraContent = v;
      if (a == "--data-dir") out.host.dataDir = v;
      if (a == "--scene") out.host.startScene = v;
      if (a == "--script") out.host.scriptPath = v;
      if (a == "--trace") out.host.tracePath = v;
    } else if (a == "--story") {
      if (!value(v)) return "--story needs a story number (1-10)";
      // Zero has to be refused because story 0 stands for "no --story".
      if (!parseUnsigned(v, n) || n < 1 || n > 10) return "--story: \"" + v + "\" is not a story number (1-10)";
      out.story = static_cast<int>(n);
    } else if (a == "--frames" || a == "--seed" || a == "--width" || a == "--height") {
      if (!value(v)) return a + " needs a whole number";
      if (!parseUnsigned(v, n)) return a + ": \"" + v + "\" is not a whole number";
      if (a == "--frames") {
        if (n == 0) return "--frames must be at least 1";
        out.host.frames = n;
      }
      if (a == "--seed") out.host.seed = n;
      if (a == "--width" || a == "--height") {
        // Tested while n is still 64 bits wide, so a huge number cannot wrap into a plausible int:
        // 63 is refused, 64 and 16384 pass.
        if (n < 64 || n > 16384) return a + ": \"" + v + "\" is not a usable size (64-16384)";
        (a == "--width" ? out.host.width : out.host.height) = static_cast<int>(n);
      }
    } else if (a == "--dt" || a == "--seconds") {
      if (!value(v)) return a + " needs a number of seconds";
      if (!parsePositive(v, d)) return a + ": \"" + v + "\" is not a positive number of seconds";
      if (a == "--dt") {
        // Exactly 1 is still accepted.
        if (d > 1) return "--dt: a step longer than one second is not supported";
        out.host.dt = static_cast<float>(d);
      } else {
        out.host.seconds = d;
      }
    } else {
      // Plain words end here too: runApp() recognises prefs only as the first word, so "--dev
      // prefs" is an unknown option.
      return "unknown option \"" + a + "\" (see --help)";
    }
  }
  // Both flags are kept in locals until now because mode holds a single value and could not show
  // that the two were given together.
  if (headless && offscreen) return "--headless and --offscreen exclude each other";
  if (out.story && !out.host.startScene.empty()) return "--story and --scene exclude each other";
  // At most one of the two is set by now, and with neither the game gets a window.
  out.host.mode = offscreen ? HostOptions::Mode::Offscreen
                            : headless ? HostOptions::Mode::Headless : HostOptions::Mode::Windowed;
  out.windowRequested = !headless && !offscreen;
  return {};
}

}  // namespace wt
