// A library opened at run time says in one line what is wrong with it (no such file, not a
// library, a function missing), so that the feature needing it can report that and go on.
#include <gtest/gtest.h>


#include "engine/core/SharedLibrary.h"
#include "support/TempDir.h"

namespace wt {
namespace {

TEST(SharedLibraryTest, SaysWhichFileOrFunctionIsMissing) {
  test::TempDir dir;
  const std::string notALibrary = dir.write("libwt-not-a-library.so.0", "plain text").string();
  struct Case {
    std::string file;
    const char* function;
    std::string problemStart;  // empty: opened and bound
  };
  const Case cases[] = {
      {"libwt-no-such-library.so.0", "strlen", "libwt-no-such-library.so.0: cannot open shared object file"},
      {notALibrary, "strlen", notALibrary + ": "},
      {"libc.so.6", "wt_no_such_function", "libc.so.6 has no function wt_no_such_function"},
      {"libc.so.6", "strlen", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " " + c.function);
    SharedLibrary library(c.file.c_str());
    size_t (*function)(const char*) = nullptr;
    library.bind(function, c.function);
    EXPECT_EQ(library.ok(), c.problemStart.empty());
    EXPECT_EQ(library.problem().rfind(c.problemStart, 0), 0u) << library.problem();
    if (c.problemStart.empty()) {
      ASSERT_NE(function, nullptr);
      EXPECT_EQ(function("four"), 4u);
    } else {
      EXPECT_EQ(function, nullptr);
    }
  }
}

}  // namespace
}  // namespace wt
