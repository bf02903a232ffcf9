#pragma once
// A connectivity probe. The real one sends ICMP echo requests to a numeric IPv4 address from
// a worker thread through an unprivileged ICMP datagram socket; where the system does not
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

  // Starts an ICMP probe at once; it gives up after `timeoutSeconds` without a reply, and
  // destroying it stops it within a tenth of a second.
  static std::unique_ptr<PingProbe> icmp(std::string ipv4Address, double timeoutSeconds);
};

// The run's probe of settings.probeAddress: settings.probe if set, else ICMP.
std::unique_ptr<PingProbe> startProbe(const NetSettings& settings);

}  // namespace wt
