#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/net/NetSettings.h"
#include "engine/net/PingProbe.h"

namespace wt {
namespace {

using Clock = std::chrono::steady_clock;

void finish(const PingProbe& p) {
  while (!p.done()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Whether this machine lets an unprivileged process open ICMP datagram sockets
// (net.ipv4.ping_group_range), asked the way the probe asks.
bool icmpSocketsPermitted() {
  const int fd = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// Each machine has one right answer: where the sockets are permitted the loopback answers,
// where they are not the probe says so.
TEST(PingProbe, LoopbackAnswersExactlyWhereIcmpSocketsArePermitted) {
  auto probe = PingProbe::icmp("127.0.0.1", 10.0);
  finish(*probe);
  if (icmpSocketsPermitted()) {
    EXPECT_TRUE(probe->replied()) << probe->failure();
  } else {
    EXPECT_FALSE(probe->replied());
    EXPECT_NE(probe->failure().find("ICMP datagram sockets are not permitted"), std::string::npos) << probe->failure();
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

TEST(PingProbe, StoppingAWaitingProbeReturnsAtOnce) {
  auto probe = PingProbe::icmp("192.0.2.1", 60.0);  // a documentation address: never answers
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  // Where ICMP sockets are not permitted the probe has ended already; elsewhere it waits.
  EXPECT_EQ(probe->done(), !icmpSocketsPermitted());
  const auto before = Clock::now();
  probe.reset();
  // The worker looks for a stop request every tenth of a second; a probe that ignored it
  // would hold on for its whole minute.
  EXPECT_LT(Clock::now() - before, std::chrono::seconds(2));
}

TEST(PingProbe, AProbeTurnedOffIsDoneAtOnceWithoutAReply) {
  NetSettings settings;
  std::string why;
  ASSERT_TRUE(setProbeAddress(settings, "off", why)) << why;
  auto probe = startProbe(settings);
  EXPECT_TRUE(probe->done());
  EXPECT_FALSE(probe->replied());
  EXPECT_EQ(probe->failure(), "the connectivity probe is turned off");
}

}  // namespace
}  // namespace wt
