#include "platform/CWHostInfo.h"

#include <gtest/gtest.h>

TEST(CWHostInfo, NamesThisHostAndResolvesAddresses) {
  const std::optional<std::string> name = CWHostInfo::GetHostName();
  ASSERT_TRUE(name.has_value());
  EXPECT_FALSE(name->empty());

  std::string address = "unchanged";
  EXPECT_EQ(CWHostInfo::GetFirstIPv4Address("127.0.0.1", address), CWHostInfo::Lookup::Found);
  EXPECT_EQ(address, "127.0.0.1");
  address = "unchanged";
  EXPECT_EQ(CWHostInfo::GetFirstIPv4Address("", address), CWHostInfo::Lookup::NotResolved);
  EXPECT_EQ(address, "unchanged");
}
