/*
 * Asks the system for the host name and the interfaces' IPv4 addresses, and picks from such a list
 * the ones worth showing. The picking works on the list it is given and makes no system call, so
 * it can also run on a list made by hand.
 */
#include "platform/CWHostInfo.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <unistd.h>

#include <memory>

std::optional<std::string> CWHostInfo::GetHostName() {
  char name[512] = {};
  // The last byte is never offered, so the zero fill ends the name even where gethostname cuts it
  // without a terminator.
  if (::gethostname(name, sizeof name - 1) != 0) return std::nullopt;
  return std::string(name);
}

std::vector<CWNetworkAddress> CWHostInfo::GetIPv4Addresses() {
  std::vector<CWNetworkAddress> addresses;
  ifaddrs* first = nullptr;
  if (::getifaddrs(&first) != 0) return addresses;
  const std::unique_ptr<ifaddrs, decltype(&::freeifaddrs)> owned(first, &::freeifaddrs);
  for (const ifaddrs* i = first; i != nullptr; i = i->ifa_next) {
    // An interface may have no address at all, and the list also carries entries of other
    // families, such as IPv6.
    if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
    // An address that cannot be written is one the user could not give anyone.
    if (::inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text) == nullptr) continue;
    addresses.push_back({i->ifa_name != nullptr ? i->ifa_name : "", text, (i->ifa_flags & IFF_UP) != 0,
                         (i->ifa_flags & IFF_LOOPBACK) != 0});
  }
  return addresses;
}

std::vector<std::string> CWHostInfo::ReachableAddresses(std::span<const CWNetworkAddress> addresses) {
  std::vector<std::string> reachable;
  std::vector<std::string> loopback;
  for (const CWNetworkAddress& a : addresses) {
    if (!a.up) continue;
    (a.loopback ? loopback : reachable).push_back(a.address);
  }
  return reachable.empty() ? loopback : reachable;
}
