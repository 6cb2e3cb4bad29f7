/*
 * Covers the error dialog through the lines it shows: the message, the call stack added on
 * request, and the result of saving the details to a file. The file tests point the user directory
 * at a temporary folder, and the numbers in the file names are shared between dialogs, so expected
 * names are worked out from the first file saved.
 */
#include "core/CJErrorDlg.h"

#include <gtest/gtest.h>

#include "core/CWAppDirectories.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

namespace {

using Lines = std::vector<std::string>;

// The error is taken by value, so the caller's one stays unchanged while the lines are added in
// the order given.
CJError WithTrail(CJError error, std::initializer_list<const char*> trail) {
  for (const char* line : trail) error.AddToCallStack(line);
  return error;
}

class ErrorDetailsFiles : public ::testing::Test {
 protected:
  // The fixture's members are built before SetUp runs, so the directories are worked out with the
  // variable already pointing at the temporary folder.
  void SetUp() override { CWAppDirectories::Initialize(); }
  std::filesystem::path UserFolder() const { return CWAppDirectories::GetUserDirectory(); }
  // After a save the second line is the file's path. Any other number of lines gives an empty
  // path, so a comparison fails instead of reading past the end.
  static std::filesystem::path FileOf(const Lines& lines) { return lines.size() == 2 ? lines[1] : ""; }
  static int NumberOf(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    // The conversion stops at the first character that is not a digit, so the extension need not
    // be cut off.
    return std::stoi(name.substr(std::string("Error Details ").size()));
  }

  TempFolder config_;
  // Must stay below config_: members are built in order of declaration, and this one needs the
  // folder's path.
  ScopedEnv xdg_{"XDG_CONFIG_HOME", config_.Path().c_str()};
};

}  // namespace

TEST(CJErrorDlg, ListLines) {
  CJErrorDlg twoSentences(
      WithTrail(CJError("Cannot open the file.\nCheck the path."), {"A::f", "B::g"}));
  EXPECT_EQ(twoSentences.GetLines(), (Lines{"Cannot open the file.", "Check the path."}));
  const Lines details{
      "Cannot open the file.", "Check the path.", " ", "Call stack:", "A::f", "B::g", ""};
  twoSentences.OnCallStackButton();
  EXPECT_EQ(twoSentences.GetLines(), details);
  // Pressing the button again must not add the stack a second time, and ShowMessage goes back to
  // the message alone.
  twoSentences.OnCallStackButton();
  EXPECT_EQ(twoSentences.GetLines(), details);
  twoSentences.ShowMessage();
  EXPECT_EQ(twoSentences.GetLines(), (Lines{"Cannot open the file.", "Check the path."}));

  CJErrorDlg noMessage(WithTrail(CJError(), {"A::f"}));
  EXPECT_EQ(noMessage.GetLines(), (Lines{"No error information"}));
  noMessage.OnCallStackButton();
  EXPECT_EQ(noMessage.GetLines(), (Lines{"No error information", " ", "Call stack:", "A::f", ""}));

  // A message ending in a newline gives an empty last line. With no trail there is no stack to
  // show, so the button changes nothing.
  CJErrorDlg noTrail(CJError("Ends in a newline.\n"));
  EXPECT_EQ(noTrail.GetLines(), (Lines{"Ends in a newline.", ""}));
  noTrail.OnCallStackButton();
  EXPECT_EQ(noTrail.GetLines(), (Lines{"Ends in a newline.", ""}));
}

TEST_F(ErrorDetailsFiles, NumberedAcrossDialogsSkippingNamesThatExist) {
  const CJError error = WithTrail(CJError("Out of range."), {"A::f"});
  CJErrorDlg first(error);
  CJErrorDlg second(error);

  first.OnSaveButton();
  ASSERT_EQ(first.GetLines().at(0), "Error details written to the file:");
  const std::filesystem::path firstFile = FileOf(first.GetLines());
  EXPECT_EQ(firstFile.parent_path(), UserFolder());
  // The number is read from the file because earlier saves in the same process may already have
  // used some.
  const int n = NumberOf(firstFile);
  const std::string record = TempFolder::Read(firstFile);
  EXPECT_TRUE(record.starts_with("Time: ")) << record;
  EXPECT_NE(record.find("\nError: Out of range.\nCall Stack: A::f\n"), std::string::npos) << record;

  second.OnSaveButton();
  EXPECT_EQ(FileOf(second.GetLines()),
            UserFolder() / ("Error Details " + std::to_string(n + 1) + ".txt"));

  // A planted link and an older file keep their contents; the next free numbers are used.
  const std::filesystem::path victim = config_.Path() / "victim.txt";
  TempFolder::Write(victim, "keep");
  std::filesystem::create_symlink(victim,
                                  UserFolder() / ("Error Details " + std::to_string(n + 2) + ".txt"));
  TempFolder::Write(UserFolder() / ("Error Details " + std::to_string(n + 3) + ".txt"), "older");
  // Numbers n + 2 and n + 3 are taken, so the save moves on to n + 4. The unchanged victim shows
  // that nothing was written through the link.
  first.OnSaveButton();
  EXPECT_EQ(FileOf(first.GetLines()),
            UserFolder() / ("Error Details " + std::to_string(n + 4) + ".txt"));
  EXPECT_EQ(TempFolder::Read(victim), "keep");
  EXPECT_EQ(TempFolder::Read(UserFolder() / ("Error Details " + std::to_string(n + 3) + ".txt")),
            "older");
}

TEST_F(ErrorDetailsFiles, FailedWriteSaysSo) {
  // With the user folder gone the file cannot be created. The dialog must say so and still name
  // the file it tried.
  std::filesystem::remove_all(UserFolder());
  CJErrorDlg dialog(CJError("Lost."));
  dialog.OnSaveButton();
  ASSERT_EQ(dialog.GetLines().size(), 2u);
  EXPECT_EQ(dialog.GetLines()[0], "Error details could not be written to the file:");
  EXPECT_NE(dialog.GetLines()[1].find("Error Details "), std::string::npos);
}
