#pragma once
// GPU and virtual-display tests skip on a machine without GLES 3 or xvfb-run. Where both are
// installed (scripts/test.sh sets WT_REQUIRE_GPU=1), a skip would hide a broken set-up, so
// the test fails instead.
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

namespace wt::test {

inline bool gpuRequired() {
  const char* v = std::getenv("WT_REQUIRE_GPU");
  return v && std::strcmp(v, "1") == 0;
}

}  // namespace wt::test

// Skips the test with `why`, or fails it when WT_REQUIRE_GPU=1; returns from the test either way.
#define WT_SKIP_WITHOUT_GPU(why)                                                      \
  do {                                                                                \
    if (::wt::test::gpuRequired()) GTEST_FAIL() << "WT_REQUIRE_GPU=1, yet " << (why); \
    GTEST_SKIP() << (why);                                                            \
  } while (0)
