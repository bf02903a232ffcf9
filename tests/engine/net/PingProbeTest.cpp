#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/net/PingProbe.h"

namespace wt {
namespace {

void finish(const PingProbe& p) {
  while (!p.done()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Whether this machine permits ICMP datagram sockets decides which way it goes; either way
// the probe ends with an answer or a reason.
TEST(PingProbe, LoopbackAnswersOrReportsNoReply) {
  auto probe = PingProbe::icmp("127.0.0.1", 2.0);
  finish(*probe);
  if (!probe->replied()) {
    EXPECT_FALSE(probe->failure().empty());
  }
}

TEST(PingProbe, NonNumericAddressGetsNoReply) {
  for (const char* bad : {"example.com", "", "1.2.3", "::1", "1.1.1.1; reboot"}) {
    SCOPED_TRACE(bad);
    auto probe = PingProbe::icmp(bad, 5.0);
    finish(*probe);
    EXPECT_FALSE(probe->replied());
    EXPECT_NE(probe->failure().find("not a numeric IPv4 address"), std::string::npos);
  }
}

TEST(PingProbe, StoppingAWaitingProbeDoesNotHang) {
  auto probe = PingProbe::icmp("192.0.2.1", 60.0);  // a documentation address: never answers
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  probe.reset();
}

}  // namespace
}  // namespace wt
