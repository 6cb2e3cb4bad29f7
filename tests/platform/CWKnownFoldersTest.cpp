/*
 * Pins down where the configuration folder comes from, with the environment replaced for the
 * length of a scope, and checks the executable folder against the running test binary.
 */
#include "platform/CWKnownFolders.h"

#include <gtest/gtest.h>

#include "support/ScopedEnv.h"

TEST(CWKnownFolders, UserConfigFolderFollowsTheXdgRules) {
  ScopedEnv home("HOME", "/home/tester");
  {
    ScopedEnv config("XDG_CONFIG_HOME", "/tmp/config here");
    EXPECT_EQ(CWKnownFolders::GetUserConfigFolder(), std::filesystem::path("/tmp/config here"));
  }
  // Relative, empty and unset values fall back to HOME plus .config. The cast gives the list a
  // single element type.
  for (const char* ignored : {"relative/config", "", static_cast<const char*>(nullptr)}) {
    ScopedEnv config("XDG_CONFIG_HOME", ignored);
    EXPECT_EQ(CWKnownFolders::GetUserConfigFolder(), std::filesystem::path("/home/tester/.config"));
  }
  ScopedEnv noConfig("XDG_CONFIG_HOME", nullptr);
  // HOME must be unset too to reach the password database, whose path depends on the account, so
  // just its form is checked.
  ScopedEnv noHome("HOME", nullptr);
  const std::filesystem::path fromPasswordDatabase = CWKnownFolders::GetUserConfigFolder();
  EXPECT_TRUE(fromPasswordDatabase.is_absolute());
  EXPECT_EQ(fromPasswordDatabase.filename(), ".config");
}

TEST(CWKnownFolders, ExecutableFolderHoldsThisTestProgram) {
  const std::filesystem::path folder = CWKnownFolders::GetExecutableFolder();
  EXPECT_TRUE(folder.is_absolute());
  EXPECT_TRUE(std::filesystem::exists(folder / "platform_tests"));
}
