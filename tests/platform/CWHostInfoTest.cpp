#include "platform/CWHostInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(CWHostInfo, NamesThisHostAndListsItsAddresses) {
  const std::optional<std::string> name = CWHostInfo::GetHostName();
  ASSERT_TRUE(name.has_value());
  EXPECT_FALSE(name->empty());
  // Every machine that runs the tests has its loopback interface up.
  bool loopbackUp = false;
  for (const CWNetworkAddress& a : CWHostInfo::GetIPv4Addresses()) {
    loopbackUp = loopbackUp || (a.address == "127.0.0.1" && a.up && a.loopback);
  }
  EXPECT_TRUE(loopbackUp);
}

// The addresses a client on another machine can reach: each non-loopback address of an interface that
// is up, in the system's order; the loopback only when there is no other.
TEST(CWHostInfo, ReachableAddressesLeaveOutLoopbackAndInterfacesThatAreDown) {
  struct Case {
    const char* what;
    std::vector<CWNetworkAddress> interfaces;
    std::vector<std::string> reachable;
  };
  const CWNetworkAddress lo{"lo", "127.0.0.1", true, true};
  const CWNetworkAddress eth0{"eth0", "192.0.2.2", true, false};
  const CWNetworkAddress eth0Second{"eth0", "198.51.100.7", true, false};
  const CWNetworkAddress wlanDown{"wlan0", "203.0.113.9", false, false};
  const Case cases[] = {
      {"loopback first", {lo, eth0}, {"192.0.2.2"}},
      {"two addresses on one interface", {lo, eth0, eth0Second}, {"192.0.2.2", "198.51.100.7"}},
      {"an interface that is down", {lo, wlanDown, eth0}, {"192.0.2.2"}},
      {"only the loopback", {lo, wlanDown}, {"127.0.0.1"}},
      {"a loopback that is down", {{"lo", "127.0.0.1", false, true}}, {}},
      {"nothing", {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CWHostInfo::ReachableAddresses(c.interfaces), c.reachable) << c.what;
  }
}
