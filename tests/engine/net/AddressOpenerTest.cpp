/*
 * Runs openAddress against a fake opener script and checks what reached it. The fixture hands
 * settings, a trace and a log sink to a Runtime; after a call, received() polls for the file the
 * script leaves and traced() reads back the JSON lines of the trace. Tests that expect no launch
 * wait a short while and then check that the file is absent.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/host/Trace.h"
#include "engine/net/AddressOpener.h"
#include "engine/net/NetSettings.h"
#include "support/TempDir.h"

namespace wt {
namespace {

// A fake opener that writes how many arguments it got and the first one, NUL-terminated, to
// a file; a shell would have split, expanded or run parts of a hostile address.
class AddressOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    out = temp / "argv.out";
    const auto script = temp.write("fake-opener.sh",
                                   "#!/bin/sh\n"
                                   "printf '%s\\n' \"$#\" > '" + out.string() + ".part'\n"
                                   "printf '%s\\0' \"$1\" >> '" + out.string() + ".part'\n"
                                   "mv '" + out.string() + ".part' '" + out.string() + "'\n");
    // The script was just written as a plain file; the execute bit lets it be started by its path.
    chmod(script.c_str(), 0755);
    settings = NetSettings::build();
    settings.openerPath = script.string();
    settings.launchOpener = true;
    // The runtime gets a pointer to the fixture's own settings, so a test can still change them
    // after SetUp, as RunsWithoutAWindowOnlyTraceAndLog does.
    runtime.provide<NetSettings>(&settings);
    trace = std::make_unique<Trace>(runtime, (temp / "trace.jsonl").string());
    runtime.provide<Trace>(trace.get());
    runtime.log().addSink([this](LogLevel, std::string_view t) { log.emplace_back(t); });
  }

  // What the opener received: {argument count, first argument}; empty if it never ran.
  std::pair<int, std::string> received() {
    // Waits up to 500 * 10 ms = 5 s. The script renames its .part file as the last step, so once
    // this path exists its content is complete.
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out, std::ios::binary);
    if (!in) return {-1, ""};
    std::string count, arg;
    std::getline(in, count);
    // Reading up to the NUL instead of a line end keeps a newline inside the address visible to
    // the comparison.
    std::getline(in, arg, '\0');
    // Without the removal a second call would return this result again instead of waiting for a
    // new launch.
    std::filesystem::remove(out);
    return {std::stoi(count), arg};
  }

  std::vector<nlohmann::json> traced(const std::string& event) {
    std::ifstream in(temp / "trace.jsonl");
    std::vector<nlohmann::json> out;
    for (std::string line; std::getline(in, line);) {
      auto j = nlohmann::json::parse(line);
      if (j["event"] == event) out.push_back(j);
    }
    return out;
  }

  // Members are destroyed in reverse order: the trace goes before the runtime it was built with,
  // and the folder holding its file goes last.
  test::TempDir temp;
  std::filesystem::path out;
  Runtime runtime;
  NetSettings settings;
  std::unique_ptr<Trace> trace;
  std::vector<std::string> log;
};

TEST_F(AddressOpenerTest, HostileAddressReachesTheOpenerAsOneArgument) {
  // The commands embedded in the address would create this file if a shell interpreted them, so
  // its absence shows that none ran.
  const std::string marker = (temp / "pwned").string();
  const std::string hostile = "https://x.example/a b \"c\" 'd' ; touch " + marker + " & $(touch " + marker +
                              ") `touch " + marker + "` | cat > " + marker;
  ASSERT_TRUE(openAddress(runtime, hostile));
  const auto [count, arg] = received();
  EXPECT_EQ(count, 1);
  EXPECT_EQ(arg, hostile);
  EXPECT_FALSE(std::filesystem::exists(marker));
  ASSERT_EQ(traced("url").size(), 1u);
  EXPECT_EQ(traced("url")[0]["address"], hostile);
}

TEST_F(AddressOpenerTest, StoreAddressOpensTheWebStorePage) {
  ASSERT_TRUE(openAddress(runtime, "market://details?id=com.wildtrails.game"));
  EXPECT_EQ(received().second, "https://play.google.com/store/apps/details?id=com.wildtrails.game");
  // The trace keeps the address the game asked for.
  EXPECT_EQ(traced("url").at(0)["address"], "market://details?id=com.wildtrails.game");
}

TEST_F(AddressOpenerTest, OtherSchemesAndControlCharactersAreRefused) {
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "-h", "", "ftp://x.example/",
                          "https://x.example/\nfake log line", "xdg-open"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(openAddress(runtime, bad));
  }
  EXPECT_TRUE(traced("url").empty());
  // A launch that must not happen cannot be awaited, so a wrongly started opener gets 100 ms to
  // leave its file.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(std::filesystem::exists(out));
  // One refused address contains a line break; logged raw, it would look like a second log entry.
  for (const auto& line : log) EXPECT_EQ(line.find('\n'), std::string::npos);
}

TEST_F(AddressOpenerTest, RunsWithoutAWindowOnlyTraceAndLog) {
  settings.launchOpener = false;
  ASSERT_TRUE(openAddress(runtime, "https://x.example/privacy"));
  EXPECT_EQ(traced("url").size(), 1u);
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find("https://x.example/privacy"), std::string::npos);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(AddressOpener, BuildSettingsNeverLaunchByThemselves) {
  // Only a windowed host switches the opener on; tests and headless runs fall back to these.
  EXPECT_FALSE(NetSettings::build().launchOpener);
  // Nothing is provided to this runtime, so the lookup has to use its fallback.
  Runtime runtime;
  EXPECT_FALSE(netSettings(runtime).launchOpener);
}

}  // namespace
}  // namespace wt
