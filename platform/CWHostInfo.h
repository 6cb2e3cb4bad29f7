#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

// One IPv4 address of a network interface of this computer.
struct CWNetworkAddress {
  std::string interfaceName;  // "eth0", "lo"
  std::string address;        // dotted form
  bool up = false;            // the interface is up
  bool loopback = false;      // the interface reaches only this computer
  friend bool operator==(const CWNetworkAddress&, const CWNetworkAddress&) = default;
};

// This computer's name and addresses as the network knows them, for showing to the user.
class CWHostInfo {
 public:
  // The host name; none when the system cannot tell it.
  static std::optional<std::string> GetHostName();
  // Every IPv4 address of this computer's interfaces in the system's order; none when the system
  // cannot list them.
  static std::vector<CWNetworkAddress> GetIPv4Addresses();
  // The addresses a client on another computer can reach: each non-loopback address of an interface
  // that is up, in the given order; the loopback addresses of interfaces that are up when there is no
  // other (a client on this computer still connects).
  static std::vector<std::string> ReachableAddresses(std::span<const CWNetworkAddress> addresses);
};
