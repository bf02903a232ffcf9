// The program as a player or a script runs it: first-run store, flags, scripts, traces, and
// broken files that must stop it cleanly.
#include <gtest/gtest.h>

#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace wt {
namespace {

using test::runProgram;

// Reads the store through the program's own command, one "key type value" line per entry. The
// check does not stop the caller, so a failed listing is reported with its stderr and the caller's
// comparisons still run.
std::string prefsList(const std::string& dataDir) {
  auto r = runProgram({"prefs", "--data-dir", dataDir, "list"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return r.out;
}

TEST(HeadlessRunTest, FirstRunSecondRunAndALostMarker) {
  test::TempDir dir;
  const std::string data = (dir / "data").string();
  const std::string trace = (dir / "trace.jsonl").string();

  // The data folder does not exist yet, which is what makes this a first run.
  auto r = runProgram({"--headless", "--data-dir", data, "--frames", "2"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string first = prefsList(data);
  // Searching with the line break included pins the whole value: "int 0" alone would also match
  // the start of a longer one.
  EXPECT_NE(first.find("settingsDone00029 int 24179\n"), std::string::npos);
  EXPECT_NE(first.find("Story1Locked int 0\n"), std::string::npos);
  EXPECT_NE(first.find("Story4Time float 120\n"), std::string::npos);
  // A key that must be absent, in contrast to Story4Time above.
  EXPECT_EQ(first.find("Story5Time"), std::string::npos);
  EXPECT_NE(first.find("NumberOfPlay int 0\n"), std::string::npos);
  // One line per key, so a seed added or dropped anywhere changes this count even if no line above
  // names it.
  EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 35);

  // A second run saves nothing.
  r = runProgram({"--headless", "--data-dir", data, "--frames", "2", "--trace", trace});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto lines = test::readTrace(trace);
  // Two separate promises: no save took place, and the contents are the same. Equal contents alone
  // would also pass if the program rewrote the same values.
  EXPECT_TRUE(test::traceEvents(lines, "prefs-save").empty());
  EXPECT_EQ(prefsList(data), first);

  // Without the marker the seeded keys come back; the others stay.
  ASSERT_EQ(runProgram({"prefs", "--data-dir", data, "set", "Wood", "int", "9"}).exitCode, 0);
  // This key stands for the ones that seeding leaves alone, while Wood, set to 9 above, stands for
  // those it resets to 0.
  ASSERT_EQ(runProgram({"prefs", "--data-dir", data, "set", "StorySelected", "int", "3"}).exitCode, 0);
  // Removed last, after both values are in place, so that the next run is the one that finds the
  // marker gone.
  ASSERT_EQ(runProgram({"prefs", "--data-dir", data, "delete", "settingsDone00029"}).exitCode, 0);
  r = runProgram({"--headless", "--data-dir", data, "--frames", "2"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string after = prefsList(data);
  EXPECT_NE(after.find("Wood int 0\n"), std::string::npos);
  EXPECT_NE(after.find("StorySelected int 3\n"), std::string::npos);
  EXPECT_NE(after.find("settingsDone00029 int 24179\n"), std::string::npos);
}

TEST(HeadlessRunTest, AnUnreadableStoreIsMovedAsideAndTheRunGoesOn) {
  // One store is JSON cut off in the middle, the other is no JSON at all. The space after \x02
  // also ends the hex escape, which would otherwise take in following hex digits.
  for (const char* garbage : {"{\"format\": 1, \"keys\": {\"Deer\": {\"int\"", "\x01\x02 not json at all"}) {
    test::TempDir dir;
    dir.write("data/progress.json", garbage);
    auto r = runProgram({"--headless", "--data-dir", (dir / "data").string(), "--frames", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    int aside = 0;
    for (auto& e : std::filesystem::directory_iterator(dir / "data")) {
      // rfind with position 0 matches at the start only, so this is a prefix test. The trailing
      // dot keeps the new progress.json out of the count.
      aside += e.path().filename().string().rfind("progress.json.", 0) == 0;
    }
    EXPECT_EQ(aside, 1);
    // Reported once, on stderr as a warning.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // The marker shows that the run went on with a freshly seeded store.
    EXPECT_NE(prefsList((dir / "data").string()).find("settingsDone00029 int 24179"), std::string::npos);
  }
}

TEST(HeadlessRunTest, BrokenStartSceneStopsWithOneLineAndNoCrash) {
  struct Case {
    const char* name;
    const char* splash;
    const char* expected;
  };
  // Each expected text is a fragment of the message, naming the object, component or field at
  // fault, so that a content author can find the place.
  const Case cases[] = {
      {"bad json", "{\"objects\": [", "scenes/Splash.json: not valid JSON"},
      {"unknown component", R"({"objects": [{"name": "A", "components": [{"type": "Spaceship"}]}]})",
       R"(object "A", component "Spaceship": unknown component type)"},
      {"unknown field", R"({"objects": [{"name": "M", "components": [{"type": "AudioSource", "loudness": 1}]}]})",
       R"(object "M", component "AudioSource", field "loudness": unknown field)"},
      {"mistyped field", R"({"objects": [{"name": "M", "components": [{"type": "AudioSource", "volume": "loud"}]}]})",
       R"(field "volume": expected a number)"},
      {"dangling reference", R"({"objects": [{"name": "C", "components": [{"type": "CameraScript", "Target": "Nobody"}]}]})",
       R"(object "C", component "CameraScript", field "Target": dangling reference "Nobody")"},
      {"missing clip", R"({"objects": [{"name": "M", "components": [{"type": "AudioSource", "clip": "sounds/none.wav"}]}]})",
       R"(field "clip": no such clip "sounds/none.wav")"},
  };
  // The checks in this loop do not abort, so one failing case does not hide the next; the case
  // name in each message tells them apart.
  for (const Case& c : cases) {
    test::TempDir dir;
    // The content folder holds this one scene, so the run meets the broken file as soon as it
    // loads its start scene.
    dir.write("content/scenes/Splash.json", c.splash);
    auto r = runProgram({"--headless", "--data-dir", (dir / "data").string(), "--content-dir",
                         (dir / "content").string(), "--frames", "5"});
    EXPECT_FALSE(r.crashed) << c.name;
    // Broken content has its own exit code, 3, apart from the 2 for bad flags.
    EXPECT_EQ(r.exitCode, 3) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << c.name << ": " << r.err;
    // In a build with sanitizers, a memory error or undefined behaviour would leave these words on
    // stderr even where the message itself is right.
    EXPECT_EQ(r.err.find("AddressSanitizer"), std::string::npos) << c.name;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << c.name;
  }
}

TEST(HeadlessRunTest, BadFlagsAreExplained) {
  struct Case {
    std::vector<std::string> args;
    const char* expected;
  };
  // Messages about the scene list are cut off after "0-", so the test does not depend on how many
  // scenes there are. The larger position does not fit in 32 bits, so a narrowing conversion would
  // show up as a different number in the message.
  const Case cases[] = {
      {{"--frobnicate"}, "unknown option \"--frobnicate\""},
      {{"--frames", "ten"}, "--frames: \"ten\" is not a whole number"},
      {{"--frames"}, "--frames needs a whole number"},
      {{"--story", "11"}, "--story: \"11\" is not a story number (1-10)"},
      {{"--dt", "-1"}, "--dt: \"-1\" is not a positive number of seconds"},
      {{"--headless", "--offscreen"}, "exclude each other"},
      {{"--story", "2", "--scene", "Menu"}, "--story and --scene exclude each other"},
      // A list position outside the list, whatever its size, is the same error.
      {{"--headless", "--data-dir", "DATA", "--scene", "99"}, "--scene: the scene list has no position 99 (it has 0-"},
      {{"--headless", "--data-dir", "DATA", "--scene", "99999999999"},
       "--scene: the scene list has no position 99999999999 (it has 0-"},
      {{"--headless", "--data-dir", "DATA", "--script", "/"}, "cannot read the script /: it is a folder"},
      {{"--probe-address", "1.2.3"}, "--probe-address: \"1.2.3\" is not a numeric IPv4 address"},
      {{"--content-server", "ftp://cp.example/"}, "--content-server: \"ftp://cp.example/\" is not an http"},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    // The table is const and the temporary folder is known only at run time, so the arguments are
    // copied and "DATA" is replaced in the copy.
    std::vector<std::string> args = c.args;
    for (auto& a : args) {
      if (a == "DATA") a = (dir / "data").string();
    }
    auto r = runProgram(args);
    EXPECT_EQ(r.exitCode, 2) << c.expected;
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
    // Exactly one line break: the error comes without usage text or a second complaint.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  // Help that was asked for is a success and goes to stdout, unlike the errors above. The
  // environment variables must be listed along with the flags.
  auto help = runProgram({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  for (const char* flag : {"--headless", "--offscreen", "--data-dir", "--scene", "--story", "--dt", "--frames",
                           "--seconds", "--script", "--trace", "--seed", "--dev", "--width", "--height",
                           "--fullscreen", "--version", "--content-server", "WT_CONTENT_SERVER",
                           "--probe-address", "WT_PROBE_ADDRESS"}) {
    EXPECT_NE(help.out.find(flag), std::string::npos) << flag;
  }
  auto version = runProgram({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  // Only the leading name is checked, so a new version number does not break the test.
  EXPECT_EQ(version.out.rfind("wildtrails ", 0), 0u);
}

// The content server and the probe address come from a flag, else from the environment; a bad
// value in the one that counts stops the run before it starts.
TEST(HeadlessRunTest, NetworkAddressesFromFlagsAndTheEnvironment) {
  struct Case {
    const char* variable;  // set for this run, with `value`
    const char* value;
    std::vector<std::string> args;
    int exitCode;
    const char* expected;  // on stderr for a refused value, else in the log
  };
  // Where a flag and a variable are both given, the variable holds a value that would be refused
  // on its own; exit code 0 then proves that the flag was the one that counted.
  const Case cases[] = {
      {nullptr, nullptr, {"--probe-address", "off"}, 0, "CrossPromotion offline: the connectivity probe is turned off"},
      {"WT_PROBE_ADDRESS", "off", {}, 0, "CrossPromotion offline: the connectivity probe is turned off"},
      {"WT_PROBE_ADDRESS", "not-an-address", {"--probe-address", "off"}, 0, "the connectivity probe is turned off"},
      {"WT_PROBE_ADDRESS", "1.2.3", {}, 2, "wildtrails: WT_PROBE_ADDRESS: \"1.2.3\" is not a numeric IPv4 address"},
      {"WT_CONTENT_SERVER", "file:///etc/", {}, 2, "wildtrails: WT_CONTENT_SERVER: \"file:///etc/\" is not an http"},
      {"WT_CONTENT_SERVER", "ftp://x/", {"--content-server", "http://127.0.0.1:1/cp/", "--probe-address", "off"}, 0,
       "the connectivity probe is turned off"},
  };
  for (const Case& c : cases) {
    // A null pointer must not be added to a std::string, hence the substitutes for cases without a
    // variable.
    SCOPED_TRACE(std::string(c.variable ? c.variable : "flags only") + " " + (c.value ? c.value : ""));
    test::TempDir dir;
    const std::string trace = (dir / "trace.jsonl").string();
    // Three frames give the run time to start up and write the log line that the accepted cases
    // look for.
    std::vector<std::string> args = {"--headless", "--data-dir", (dir / "data").string(), "--frames", "3",
                                     "--trace", trace};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // Set in the test's own environment for the program to inherit; the 1 replaces a value that is
    // already there.
    if (c.variable) setenv(c.variable, c.value, 1);
    auto r = runProgram(args);
    // Cleared before the first assertion, because a failing ASSERT leaves the function at once and
    // would hand the variable on to later tests.
    if (c.variable) unsetenv(c.variable);
    ASSERT_EQ(r.exitCode, c.exitCode) << r.err;
    // A refused value stops the run early, so its message is sought on stderr and the trace is not
    // read.
    if (c.exitCode != 0) {
      EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
      continue;
    }
    bool logged = false;
    for (const auto& e : test::traceEvents(test::readTrace(trace), "log")) {
      logged = logged || e["text"].get<std::string>().find(c.expected) != std::string::npos;
    }
    EXPECT_TRUE(logged);
  }
}

TEST(HeadlessRunTest, ScriptCommandsTraceAndFailures) {
  test::TempDir dir;
  const std::string data = (dir / "data").string();
  const std::string trace = (dir / "trace.jsonl").string();
  // The raw string is interrupted once to insert the dump's path, which depends on the temporary
  // folder. Its first line checks that comments in a script are skipped.
  dir.write("ok.txt", R"(# a comment
wait 0.5
pref-set Deer int 4
pref-set oldDateTime text 12/23/2026 10:00:00 AM
key back
dump )" + (dir / "dump.json").string() + R"(
frames 3
quit
)");
  auto r = runProgram({"--headless", "--data-dir", data, "--script", (dir / "ok.txt").string(), "--trace", trace});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto lines = test::readTrace(trace);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front()["event"], "scene");
  EXPECT_EQ(lines.front()["name"], "Splash");
  EXPECT_EQ(lines.back()["event"], "quit");
  // Half a second is 30 frames at 60 a second, so 1 + 30 + 3 = 34; the sum also shows that
  // pref-set, key and dump take no frame of their own.
  EXPECT_EQ(lines.back()["frame"], 34);  // from frame 1: 30 frames of waiting, then 3 more
  for (const auto& l : lines) {
    EXPECT_TRUE(l.contains("frame") && l.contains("t") && l.contains("event"));
  }
  // The value contains spaces, so this checks that a text value runs to the end of the script line
  // and is listed back whole.
  EXPECT_NE(prefsList(data).find("oldDateTime text 12/23/2026 10:00:00 AM"), std::string::npos);
  auto dump = nlohmann::json::parse(test::readFile(dir / "dump.json"));
  EXPECT_EQ(dump["scene"], "Splash");
  // Without this flag the loop would pass silently if the dump had no such object.
  bool sawMusic = false;
  for (const auto& o : dump["objects"]) {
    if (o["name"] == "MusicManager") {
      sawMusic = true;
      EXPECT_TRUE(o["persistent"].get<bool>());
      // The index relies on the order of the components in the dump: MusicManager is the second
      // one.
      EXPECT_EQ(o["components"][1]["type"], "MusicManager");
      EXPECT_EQ(o["components"][1]["songs"].size(), 3u);
    }
  }
  EXPECT_TRUE(sawMusic);

  struct Failing {
    const char* script;
    int exitCode;
    const char* reason;  // in the trace's script-error, or on stderr when parsing fails
  };
  // Code 2 means the script could not be parsed, 1 that a command failed while running. In the
  // first case the valid opening line shows that the reported number is that of the faulty line.
  const Failing failing[] = {
      {"wait 0.1\nflap wings\n", 2, "line 2: unknown command \"flap\""},
      {"stick 2 0\n", 1, "stick axes must lie in -1..1"},
      {"until-scene Nowhere 0.5\n", 1, "scene \"Nowhere\" not reached within"},
      {"frames 1\nscreenshot shot.png\n", 1, "command \"screenshot\" is not available in this build"},
      {"pref-set Deer int many\n", 1, "\"many\" is not an int"},
  };
  for (const Failing& f : failing) {
    dir.write("bad.txt", f.script);
    auto run = runProgram({"--headless", "--data-dir", data, "--script", (dir / "bad.txt").string(), "--trace", trace});
    EXPECT_EQ(run.exitCode, f.exitCode) << f.script << run.err;
    if (f.exitCode == 2) {
      EXPECT_NE(run.err.find(f.reason), std::string::npos) << run.err;
      continue;
    }
    // The trace path is shared by all these runs, so finding exactly one error also relies on each
    // run starting the file anew.
    auto errors = test::traceEvents(test::readTrace(trace), "script-error");
    // This one must abort on failure, since errors[0] is read next and does not exist in an empty
    // list.
    ASSERT_EQ(errors.size(), 1u) << f.script;
    EXPECT_NE(errors[0]["reason"].get<std::string>().find(f.reason), std::string::npos) << errors[0].dump();
    EXPECT_TRUE(errors[0].contains("line"));
  }
}

}  // namespace
}  // namespace wt
