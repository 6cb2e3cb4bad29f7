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
  std::filesystem::create_symlink(folder_.Path() / "elsewhere.txt", log_);
  form_.OnClearButton();
  const std::vector<CJError> errors = errors_.Take();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].GetMessage(), "Error while writing to a file.");
  EXPECT_EQ(errors[0].GetCallStack(), "CWKroErrorLogDlg::OnClearButton\n");
}
