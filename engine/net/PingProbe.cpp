/*
 * Tests connectivity by sending one ICMP echo request from a worker thread, while the owner polls
 * done() without blocking. The worker publishes its result through atomics, and the destructor
 * asks it to stop and joins it. startProbe chooses between the run's own probe, a probe that is
 * finished from the start, and the ICMP one.
 */
#include "engine/net/PingProbe.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "engine/net/NetSettings.h"

namespace wt {

namespace {

// Internet checksum: adds big-endian 16-bit words, pads an odd last byte with zero, folds the
// carries back in and inverts. Words 0xffff and 0x0002 sum to 0x10001, fold to 0x0002 and return
// 0xfffd.
uint16_t checksum(const uint8_t* data, size_t size) {
  uint32_t sum = 0;
  for (size_t i = 0; i + 1 < size; i += 2) sum += static_cast<uint32_t>(data[i] << 8 | data[i + 1]);
  if (size % 2) sum += static_cast<uint32_t>(data[size - 1] << 8);
  while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
  return static_cast<uint16_t>(~sum);
}

// Closes the socket on every way out.
struct Socket {
  int fd = -1;
  ~Socket() {
    if (fd >= 0) close(fd);
  }
};

constexpr int kPollSliceMs = 100;  // how quickly a stop request is noticed

class IcmpProbe : public PingProbe {
 public:
  IcmpProbe(std::string address, double timeoutSeconds) : address_(std::move(address)), timeoutSeconds_(timeoutSeconds) {
    // Started in the constructor body, when every member the worker uses is already initialised.
    thread_ = std::thread([this] { run(); });
  }
  ~IcmpProbe() override {
    stop_.store(true, std::memory_order_relaxed);
    // The worker uses this object's members, so it must end before they are destroyed; the wait is
    // about one poll slice at most.
    if (thread_.joinable()) thread_.join();
  }
  bool done() const override { return done_.load(std::memory_order_acquire); }
  bool replied() const override { return replied_.load(std::memory_order_acquire); }
  // failure_ is a plain string the worker writes, so it is read only after done() has been seen
  // true. After a reply it stays empty.
  std::string failure() const override { return done() ? failure_ : std::string(); }

 private:
  void run();

  std::string address_;
  double timeoutSeconds_;
  std::atomic<bool> done_{false};
  std::atomic<bool> replied_{false};
  std::atomic<bool> stop_{false};
  std::string failure_;  // written by the worker before done_
  std::thread thread_;
};

void IcmpProbe::run() {
  // Stores the reason before the release of done_, which pairs with the acquire in done() and
  // makes the string visible to the reader.
  auto finish = [this](std::string why) {
    failure_ = std::move(why);
    done_.store(true, std::memory_order_release);
  };
  sockaddr_in target{};
  target.sin_family = AF_INET;
  if (inet_pton(AF_INET, address_.c_str(), &target.sin_addr) != 1) {
    return finish("\"" + address_ + "\" is not a numeric IPv4 address");
  }
  Socket s;
  s.fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
  if (s.fd < 0) {
    return finish(std::string("ICMP datagram sockets are not permitted here (") + std::strerror(errno) + ")");
  }

  using Clock = std::chrono::steady_clock;
  // The steady clock keeps the timeout independent of changes to the system time.
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(timeoutSeconds_));
  // One echo request; the kernel fills in the identifier of a datagram ICMP socket, the
  // checksum is ours.
  uint8_t packet[sizeof(icmphdr) + 16] = {};
  auto* h = reinterpret_cast<icmphdr*>(packet);
  h->type = ICMP_ECHO;
  h->un.echo.sequence = htons(1);
  std::memcpy(packet + sizeof(icmphdr), "wildtrails-probe", 16);
  // The packet starts zeroed, so the checksum field counts as zero while the sum is taken, as ICMP
  // requires.
  h->checksum = htons(checksum(packet, sizeof packet));
  ssize_t sent = -1;
  do {
    sent = sendto(s.fd, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&target), sizeof target);
  } while (sent < 0 && errno == EINTR);
  if (sent < 0) return finish(std::string("cannot send the echo request (") + std::strerror(errno) + ")");
  // Waits in short slices so that both the stop flag and the deadline are checked between polls.
  // Short or other ICMP messages are ignored and the wait goes on.
  while (!stop_.load(std::memory_order_relaxed)) {
    if (Clock::now() >= deadline) return finish("no reply from " + address_);
    pollfd p{s.fd, POLLIN, 0};
    if (poll(&p, 1, kPollSliceMs) > 0 && (p.revents & POLLIN)) {
      uint8_t reply[512];
      // MSG_DONTWAIT keeps the worker from blocking here, where it could not notice a stop
      // request.
      const ssize_t n = recv(s.fd, reply, sizeof reply, MSG_DONTWAIT);
      if (n >= static_cast<ssize_t>(sizeof(icmphdr)) && reinterpret_cast<icmphdr*>(reply)->type == ICMP_ECHOREPLY) {
        // replied_ is set before done_, so whoever sees done() true after a reply also sees
        // replied() true.
        replied_.store(true, std::memory_order_release);
        done_.store(true, std::memory_order_release);
        return;
      }
    }
  }
  finish("stopped");
}

}  // namespace

std::unique_ptr<PingProbe> PingProbe::icmp(std::string ipv4Address, double timeoutSeconds) {
  return std::make_unique<IcmpProbe>(std::move(ipv4Address), timeoutSeconds);
}

namespace {

class TurnedOffProbe : public PingProbe {
 public:
  bool done() const override { return true; }
  bool replied() const override { return false; }
  std::string failure() const override { return "the connectivity probe is turned off"; }
};

}  // namespace

std::unique_ptr<PingProbe> startProbe(const NetSettings& settings) {
  // The replacement comes first and is called even when the address is empty.
  if (settings.probe) return settings.probe(settings.probeAddress);
  if (settings.probeAddress.empty()) return std::make_unique<TurnedOffProbe>();
  return PingProbe::icmp(settings.probeAddress, settings.pingTimeoutSeconds);
}

}  // namespace wt
