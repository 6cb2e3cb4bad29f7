/*
 * Tests the error log dialog's list against log files in a temporary folder. The log's name is
 * static state of CJErrorLog, which the form looks up on each load and clear, so a test has to
 * name the log before it loads. The list takes the newest 200 lines from the log and the older
 * file beside it; a clear empties the log, removes the older file and reloads the list.
 */
#include "app/forms/CJErrorLogForm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CapturedErrors.h"
#include "core/CJErrorLog.h"
#include "support/TempFolder.h"

namespace {

class ErrorLogForm : public ::testing::Test {
 protected:
  // The static name would outlive the fixture and point the next test at a deleted folder. This
  // body runs before the members are destroyed, so the name goes before the folder does.
  ~ErrorLogForm() override { CJErrorLog::SetFileName({}); }

  const std::vector<std::string>& List() const { return form_.State().GetItems(CJErrorLogForm::kList); }

  CapturedErrors errors_;
  TempFolder folder_;
  std::filesystem::path log_ = folder_.Path() / "Error Log.txt";
  CJErrorLogForm form_;
};

}  // namespace

TEST_F(ErrorLogForm, ListsTheNamedLogAndNothingWithoutOne) {
  TempFolder::Write(log_, "Time: 12:00\nError: Lost.\n");
  // The file is already there, but without a name the form does not look for it.
  form_.OnShow();
  EXPECT_TRUE(List().empty());
  CJErrorLog::SetFileName(folder_.Path() / "never written.txt");
  form_.LoadErrorLog();
  EXPECT_TRUE(List().empty());
  CJErrorLog::SetFileName(log_);
  form_.LoadErrorLog();
  EXPECT_EQ(List(), (std::vector<std::string>{"Time: 12:00", "Error: Lost."}));
}

TEST_F(ErrorLogForm, ClearEmptiesTheLogAndTheList) {
  form_.OnClearButton();  // no name: only the reload
  EXPECT_TRUE(errors_.Take().empty());
  CJErrorLog::SetFileName(log_);
  TempFolder::Write(log_, "Time: 12:00\nError: Lost.\n");
  form_.LoadErrorLog();
  ASSERT_EQ(List().size(), 2u);
  form_.OnClearButton();
  EXPECT_TRUE(List().empty());
  EXPECT_TRUE(std::filesystem::exists(log_));
  EXPECT_TRUE(TempFolder::Read(log_).empty());

  // A log that cannot be emptied is reported with the button's trail.
  std::filesystem::remove(log_);
  // A link to a missing target takes the log's place. The log had to be removed first, since
  // create_symlink fails on an existing path.
  std::filesystem::create_symlink(folder_.Path() / "elsewhere.txt", log_);
  form_.OnClearButton();
  const std::vector<CJError> errors = errors_.Take();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].GetMessage(), "Error while writing to a file.");
  EXPECT_EQ(errors[0].GetCallStack(), "CWKroErrorLogDlg::OnClearButton\n");
}

// Just after the log was started anew the list still shows the newest 200 lines, the first of them from
// the older file.
TEST_F(ErrorLogForm, ListsTheNewestLinesAcrossTheOlderFile) {
  const auto numberedLines = [](int first, int last) {
    std::string text;
    for (int k = first; k <= last; ++k) text += "Line " + std::to_string(k) + "\n";
    return text;
  };
  CJErrorLog::SetFileName(log_);
  TempFolder::Write(CJErrorLog::GetOlderFileName(log_), numberedLines(1, 250));
  TempFolder::Write(log_, numberedLines(251, 300));
  form_.LoadErrorLog();
  ASSERT_EQ(List().size(), 200u);
  EXPECT_EQ(List().front(), "Line 101");
  EXPECT_EQ(List()[149], "Line 250");
  EXPECT_EQ(List().back(), "Line 300");

  // Now the log alone has 250 lines and the older file adds none: 500 - 200 + 1 = 301.
  TempFolder::Write(log_, numberedLines(251, 500));
  form_.LoadErrorLog();
  ASSERT_EQ(List().size(), 200u);
  EXPECT_EQ(List().front(), "Line 301");

  form_.OnClearButton();
  EXPECT_TRUE(List().empty());
  EXPECT_FALSE(std::filesystem::exists(CJErrorLog::GetOlderFileName(log_)));
}
