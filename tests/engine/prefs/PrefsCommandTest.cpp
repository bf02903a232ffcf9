/*
 * Runs the prefs command in-process with argument lists and checks its exit code, its two output
 * streams and the file it leaves. The fixture gives each test its own folder: run() drives the
 * command there, and loadStore() reads the result back through PrefsStore, so the command's
 * printing and its saving are checked apart. A separate test at the end covers how the default
 * data folder is chosen from the environment, and puts the variables back afterwards.
 */
#include <bit>
#include <cstdint>
#include <limits>
#include <sstream>

#include <gtest/gtest.h>

#include "app/PrefsCommand.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/PrefsStore.h"
#include "support/TempDir.h"

namespace wt {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int code;
  std::string out;
  std::string err;
};

class PrefsCommandTest : public ::testing::Test {
 protected:
  // Runs `wildtrails prefs` on the test's folder; "DIR" in `args` stands for it too.
  Outcome run(std::vector<std::string> args, bool withDataDir = true) {
    for (auto& a : args) {
      if (a == "DIR") a = dir.path().string();
    }
    if (withDataDir) args.insert(args.begin(), {"--data-dir", dir.path().string()});
    std::ostringstream out, err;
    const int code = runPrefsCommand(args, out, err);
    return {code, out.str(), err.str()};
  }
  // Reads the file anew on each call, so a check sees what the command saved to disk and not a
  // copy kept in memory.
  PrefsStore loadStore() {
    PrefsStore store(dir / kPrefsFileName);
    store.load();
    return store;
  }

  test::TempDir dir;
};

TEST_F(PrefsCommandTest, SetListGetDelete) {
  // Every `set` is a separate run that must keep the keys saved by earlier ones. Rock is set
  // twice: the second run replaces both its value and its type.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"set", "Story2Time", "float", "200"},
           {"set", "Deer", "int", "0"},
           {"set", "Medicine", "int", "-3"},
           {"set", "oldDateTime", "text", "12/23/2026 10:00:00 AM"},
           {"set", "Rock", "text", "soon an int"},
           {"set", "Rock", "int", "2147483647"},
           {"set", "tenth", "float", "0.1"},
       }) {
    const Outcome o = run(args);
    EXPECT_EQ(o.code, 0) << args[1] << ": " << o.err;
    EXPECT_EQ(o.out, "");
  }
  Outcome o = run({"list"});
  EXPECT_EQ(o.code, 0);
  // Keys are listed in byte order, not in the order they were set, so capitals come before small
  // letters: Story2Time stands before oldDateTime.
  EXPECT_EQ(o.out,
            "Deer int 0\n"
            "Medicine int -3\n"
            "Rock int 2147483647\n"
            "Story2Time float 200\n"
            "oldDateTime text 12/23/2026 10:00:00 AM\n"
            "tenth float 0.1\n");
  EXPECT_EQ(loadStore().getFloat("tenth"), 0.1f);

  o = run({"get", "oldDateTime"});
  EXPECT_EQ(o.code, 0);
  EXPECT_EQ(o.out, "12/23/2026 10:00:00 AM\n");

  EXPECT_EQ(run({"delete", "Deer"}).code, 0);
  EXPECT_FALSE(loadStore().hasKey("Deer"));
  EXPECT_TRUE(loadStore().hasKey("Medicine"));
}

TEST_F(PrefsCommandTest, FloatsPrintInTheShortestFormThatReadsBack) {
  using F = std::numeric_limits<float>;
  // The smallest float is about 1.4e-45, yet "1e-45" is enough, as no other float is nearer to it.
  // One third needs eight digits to be told from its neighbours.
  const std::vector<std::pair<float, std::string>> cases = {
      {200.f, "200"}, {0.1f, "0.1"}, {1.f / 3.f, "0.33333334"}, {-0.f, "-0"},
      {F::denorm_min(), "1e-45"}, {F::max(), "3.4028235e+38"}, {16777216.f, "16777216"},
  };
  for (const auto& [value, text] : cases) {
    PrefsStore store(dir / kPrefsFileName);
    store.setFloat("f", value);
    ASSERT_TRUE(store.save());
    const Outcome o = run({"get", "f"});
    EXPECT_EQ(o.out, text + "\n");
    // The printed text goes back in through `set`, so printing and parsing must agree with each
    // other.
    ASSERT_EQ(run({"set", "g", "float", text}).code, 0) << text;
    // Compares bits because -0 and 0 are equal as floats, and a lost sign would go unseen.
    EXPECT_EQ(std::bit_cast<uint32_t>(loadStore().getFloat("g")), std::bit_cast<uint32_t>(value)) << text;
  }
}

TEST_F(PrefsCommandTest, BadUsageAndBadValuesChangeNothing) {
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* message;
  };
  // Code 2 stands for a wrong command line, including a value that does not fit its type; code 1
  // is for a valid command whose key is absent. The int limits are tried one past each end, and
  // 1e39 is above the largest float of about 3.4e38.
  const std::vector<Case> cases = {
      {{}, 2, "missing command"},
      {{"frob"}, 2, "unknown command \"frob\""},
      {{"list", "x"}, 2, "list takes no arguments"},
      {{"get"}, 2, "get takes one KEY"},
      {{"delete", "a", "b"}, 2, "delete takes one KEY"},
      {{"set", "k", "int"}, 2, "set takes KEY int|float|text VALUE"},
      {{"set", "k", "bool", "1"}, 2, "unknown type \"bool\""},
      {{"set", "k", "int", ""}, 2, "is not an int"},
      {{"set", "k", "int", "12x"}, 2, "is not an int"},
      {{"set", "k", "int", " 5"}, 2, "is not an int"},
      {{"set", "k", "int", "1.0"}, 2, "is not an int"},
      {{"set", "k", "int", "2147483648"}, 2, "is not an int"},
      {{"set", "k", "int", "-2147483649"}, 2, "is not an int"},
      {{"set", "k", "float", ""}, 2, "is not a finite float"},
      {{"set", "k", "float", "nan"}, 2, "is not a finite float"},
      {{"set", "k", "float", "inf"}, 2, "is not a finite float"},
      {{"set", "k", "float", "1e39"}, 2, "is not a finite float"},
      {{"set", "k", "float", "1.5f"}, 2, "is not a finite float"},
      {{"set", "k", "float", "0x10"}, 2, "is not a finite float"},
      {{"get", "absent"}, 1, "no key \"absent\""},
      {{"delete", "absent"}, 1, "no key \"absent\""},
  };
  for (const auto& c : cases) {
    const std::string shown = c.args.empty() ? "(nothing)" : c.args[0] + (c.args.size() > 3 ? " " + c.args[3] : "");
    SCOPED_TRACE(shown);
    const Outcome o = run(c.args);
    EXPECT_EQ(o.code, c.code);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    // The usage text must appear with code 2 and stay away with code 1, where the command line
    // itself was fine.
    EXPECT_EQ(o.err.find("usage: wildtrails prefs") != std::string::npos, c.code == 2) << o.err;
  }
  // Checked once after all cases: neither a refused `set` nor a `delete` of an absent key may
  // create the file.
  EXPECT_FALSE(fs::exists(dir / kPrefsFileName));

  // Runs without the fixture's folder in front, so that the option is the last argument and has no
  // value.
  const Outcome missingDir = run({"--data-dir"}, false);
  EXPECT_EQ(missingDir.code, 2);
  EXPECT_NE(missingDir.err.find("--data-dir needs a folder"), std::string::npos);
  EXPECT_EQ(run({"--help"}, false).code, 0);
}

TEST(DataDirTest, FollowsXdgDataHomeElseHome) {
  // Copies the value into a string because a later setenv may invalidate the pointer that getenv
  // returned. An unset variable is kept apart from an empty one.
  auto keep = [](const char* name) { const char* v = std::getenv(name); return v ? std::optional<std::string>(v) : std::nullopt; };
  const auto xdg = keep("XDG_DATA_HOME");
  const auto home = keep("HOME");
  struct Case {
    const char* xdg;
    const char* expected;
  };
  // Only an absolute XDG_DATA_HOME counts. An empty, relative or unset one falls back to
  // .local/share under HOME.
  for (const Case& c : {Case{"/data/x", "/data/x/wildtrails"}, Case{"", "/home/p/.local/share/wildtrails"},
                        Case{"relative/x", "/home/p/.local/share/wildtrails"},
                        Case{nullptr, "/home/p/.local/share/wildtrails"}}) {
    if (c.xdg) {
      setenv("XDG_DATA_HOME", c.xdg, 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    setenv("HOME", "/home/p", 1);
    // EXPECT instead of ASSERT, so a failed case still reaches the restoring below.
    EXPECT_EQ(defaultDataDir(), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
  }
  auto restore = [](const char* name, const std::optional<std::string>& v) {
    if (v) setenv(name, v->c_str(), 1); else unsetenv(name);
  };
  // The environment belongs to the whole process, so tests run after this one would otherwise see
  // the changed folders.
  restore("XDG_DATA_HOME", xdg);
  restore("HOME", home);
}

}  // namespace
}  // namespace wt
