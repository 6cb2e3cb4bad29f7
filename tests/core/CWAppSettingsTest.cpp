/*
 * Checks where the program keeps its user folder and settings files, what happens when these are
 * asked for too early, and how the application's name and version are formed.
 * CWAppDirectories::Initialize has to run before CWAppSettings::Initialize, which asks it for the
 * user directory. That state belongs to the process, so the tests of use before initialisation run
 * in child processes and report through their exit status.
 */
#include "core/CWAppSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/CJAppSettings.h"
#include "core/CJAppType.h"
#include "core/CJError.h"
#include "core/CWAppDirectories.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

namespace {

const char kProgrammingError[] =
    "Programming error: CWAppDirectories::Initialize() must be called during application start up.";

// Runs call and ends the process with 0 when it raises exactly message with exactly trail.
template <typename Call>
void ExitZeroOnError(Call call, const std::string& message, const std::string& trail) {
  // Status 1 means a CJError with another message or trail, and 2 means the call returned without
  // raising, so a failed death test shows which of the two happened.
  try {
    call();
  } catch (const CJError& e) {
    std::exit(e.GetMessage() == message && e.GetCallStack() == trail ? 0 : 1);
  }
  std::exit(2);
}

}  // namespace

TEST(CWAppDirectories, FoldersAndSettingsFileNames) {
  TempFolder config;
  // The variable is set before Initialize so that the folders are created inside the temporary
  // folder and not in the real user configuration.
  ScopedEnv xdg("XDG_CONFIG_HOME", config.Path().c_str());
  CWAppDirectories::Initialize();
  CWAppDirectories::Initialize();  // a repeat finds the existing folders
  const std::filesystem::path user = config.Path() / "Pelta Systems" / "Pelta Receiver Pro";
  EXPECT_TRUE(std::filesystem::is_directory(user));
  EXPECT_EQ(CWAppDirectories::GetUserDirectory(), user);

  CWAppSettings::Initialize();
  EXPECT_EQ(
      gAppSettings.GetFileName().string(),
      config.Path().string() + "/Pelta Systems/Pelta Receiver Pro/Pelta Receiver Pro Settings.config");
  CWAppSettings::SetFileNameToStartupSettings();
  EXPECT_EQ(gAppSettings.GetFileName().string(),
            config.Path().string() +
                "/Pelta Systems/Pelta Receiver Pro/Pelta Receiver Pro Startup Settings.config");
  // The reset acts on the file name in force at that moment, here the startup settings file, and
  // leaves just the header line in it.
  CWAppSettings::ResetContents();
  EXPECT_EQ(TempFolder::Read(gAppSettings.GetFileName()), "Settings File v1\n");

  const std::filesystem::path picked = config.Path() / "picked.config";
  CWAppSettings::SetFileName(picked);
  EXPECT_EQ(gAppSettings.GetFileName(), picked);
}

TEST(CWAppDirectories, ProgramDirectoryHoldsTheExecutable) {
  // This ties the test to an executable named core_tests; renaming the test program means changing
  // it here too.
  EXPECT_TRUE(std::filesystem::exists(CWAppDirectories::GetProgramDirectory() / "core_tests"));
}

// Each case runs in a fresh process, where nothing has been initialised yet.
TEST(CWAppDirectoriesDeathTest, UseBeforeInitialisationIsAProgrammingError) {
  // The threadsafe style starts the test program afresh for each death statement, so
  // initialisation done by earlier tests is not inherited.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ExitZeroOnError([] { CWAppDirectories::GetUserDirectory(); }, kProgrammingError,
                              "CWAppDirectories::GetUserDirectory\n"),
              ::testing::ExitedWithCode(0), "");
  // The trail shows the path: Initialize asks for the user directory, the error starts there, and
  // Initialize adds its own name on the way out.
  EXPECT_EXIT(ExitZeroOnError([] { CWAppSettings::Initialize(); }, kProgrammingError,
                              "CWAppDirectories::GetUserDirectory\nCWAppSettings::Initialize\n"),
              ::testing::ExitedWithCode(0), "");
  // The application type is checked here before the folder is needed, hence a different message
  // and a trail of one entry.
  EXPECT_EXIT(ExitZeroOnError([] { CWAppSettings::SetFileNameToStartupSettings(); }, "Invalid app type.",
                              "CWAppSettings::SetFileNameToStartupSettings\n"),
              ::testing::ExitedWithCode(0), "");
}

TEST(CJAppType, NameAndVersion) {
  CJAppType::Initialize();
  EXPECT_EQ(CJAppType::GetAppType(), 230);
  EXPECT_EQ(CJAppType::GetAppName(), "Pelta Receiver Pro");
  EXPECT_EQ(CJAppType::GetVersion(), CJAppType::MakeVersionString(PELTA_VERSION));
  EXPECT_FALSE(CJAppType::GetVersion().empty());

  // At most three parts are kept: "1.2.3.4.5" becomes "1.2.3". Shorter versions pass unchanged and
  // an empty one stays empty.
  const struct { const char* fileVersion; const char* version; } cases[] = {
      {"5.2.0.0", "5.2.0"}, {"7.1", "7.1"}, {"0.1.0", "0.1.0"}, {"1.2.3.4.5", "1.2.3"}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CJAppType::MakeVersionString(c.fileVersion), c.version);

  try {
    // MakeAppNameString must refuse a neighbouring number such as 231 instead of falling back to a
    // default name.
    CJAppType::MakeAppNameString(231);
    ADD_FAILURE() << "an unknown kind must raise";
  } catch (const CJError& e) {
    EXPECT_EQ(e.GetMessage(), "Unknown application type.");
    EXPECT_EQ(e.GetCallStack(), "CJAppType::MakeAppNameString\n");
  }
}
