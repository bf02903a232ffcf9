#pragma once
// A connectivity probe. The real one sends one ICMP echo request to a numeric IPv4 address
// from a worker thread and waits for its reply through an unprivileged ICMP datagram socket; where the system does not
// permit those sockets (net.ipv4.ping_group_range) it simply reports no reply — it never
// needs root or a setuid helper. A run may replace it (NetSettings::probe), as tests do.
#include <memory>
#include <string>

namespace wt {

struct NetSettings;

class PingProbe {
 public:
  virtual ~PingProbe() = default;
  // True once a reply arrived or the probe gave up.
  virtual bool done() const = 0;
  // True once an echo reply arrived.
  virtual bool replied() const = 0;
  // Why there was no reply; valid once done() is true and replied() false.
  virtual std::string failure() const = 0;

  // Starts an ICMP probe at once: one echo request, then it waits up to `timeoutSeconds` for
  // the reply; destroying it stops it within a tenth of a second.
  static std::unique_ptr<PingProbe> icmp(std::string ipv4Address, double timeoutSeconds);
};

// The run's probe of settings.probeAddress: settings.probe if set, else ICMP; with no probe
// address (turned off by the player) a probe that is done at once, without a reply.
std::unique_ptr<PingProbe> startProbe(const NetSettings& settings);

}  // namespace wt
