/*
 * Checks how the ACE connection form shows stored settings and what it sends on Apply. A
 * ParamStoreThread plays the manager and a scripted chooser plays the folder dialog, so neither
 * hardware nor a window is needed. Tests preset a record, call OnShow, change the form state or
 * browse, then call OnApply and read the record back from the manager. The changed flags on the
 * record's parts tell which of them an Apply means to replace.
 */
#include "app/forms/CJACEConnForm.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/forms/CJFileChooser.h"
#include "app/forms/ParamStoreThread.h"
#include "core/InstrParamIds.h"
#include "support/CapturedErrors.h"
#include "support/RecordingWindowPort.h"

namespace {

// Gives every folder request the prepared answer and records its title; requests for files are
// answered as cancelled.
class ACEConnChooser : public CJFileChooser {
 public:
  std::optional<std::string> ChooseFileToOpen(const CJFileChooserRequest&) override { return std::nullopt; }
  std::optional<std::string> ChooseFileToSave(const CJFileChooserRequest&) override { return std::nullopt; }
  std::optional<std::string> ChooseFolder(const CJFileChooserRequest& request) override {
    titles.push_back(request.title);
    return answer;
  }
  // Empty stands for a user who cancels the folder dialog.
  std::optional<std::string> answer;
  std::vector<std::string> titles;
};

class ACEConnForm : public ::testing::Test {
 protected:
  ACEConnForm() {
    manager_.Start(mainWindow_);
    form_.SetACEManager(&manager_);
  }

  CapturedErrors errors_;
  RecordingWindowPort mainWindow_;
  ParamStoreThread manager_{"ace"};
  ACEConnChooser chooser_;
  // Built after chooser_, which it is given, and before state_, which refers into it; the member
  // order matters.
  CJACEConnForm form_{chooser_};
  CJFormState& state_ = form_.State();
};

}  // namespace

TEST_F(ACEConnForm, ShowsVersionAndStoredModelAndFolder) {
  // Read before the first OnShow: the version does not depend on what the manager holds.
  EXPECT_EQ(state_.GetText(CJACEConnForm::kACEVersion), "1.27.3250.1427");
  CWInstrACEXcvrSettings stored;
  stored.model.code = INSTR_ADRV9040;
  stored.directories.aceDirectory = "//share/ace";
  stored.directories.peltaDirectory = "/mnt/ace";
  stored.SetAllChanged(true);
  manager_.Preset(IIO_PARAM_SETTINGS, stored);
  form_.OnShow();
  EXPECT_EQ(state_.GetIndex(CJACEConnForm::kModel), 2);
  // Of the two stored directories the field shows peltaDirectory, not aceDirectory.
  EXPECT_EQ(state_.GetText(CJACEConnForm::kDirectory), "/mnt/ace");
  stored.model.code = INSTR_ADRV9009;
  // With aceDirectory cleared, showing again leaves the earlier folder in place and does not take
  // up "/elsewhere", while the model does follow the record.
  stored.directories.aceDirectory.clear();
  stored.directories.peltaDirectory = "/elsewhere";
  manager_.Preset(IIO_PARAM_SETTINGS, stored);
  form_.OnShow();
  EXPECT_EQ(state_.GetIndex(CJACEConnForm::kModel), 0);
  EXPECT_EQ(state_.GetText(CJACEConnForm::kDirectory), "/mnt/ace");
  EXPECT_TRUE(errors_.Take().empty());
}

// The folder is both directories; the receiver part is not marked, so the manager keeps its own. The
// address and host name of the other connection types keep the manager's values.
TEST_F(ACEConnForm, ApplySendsModelLocalConnectionAndOneFolder) {
  CWInstrACEXcvrSettings stored;
  // Starts from a connection over IP, so the local type found after Apply must have come from the
  // form.
  stored.connection.type = CONNECT_ACE_IP;
  stored.connection.ipAddress = "10.0.0.2";
  stored.connection.hostName = "ace-lab";
  manager_.Preset(IIO_PARAM_SETTINGS, stored);
  form_.OnShow();
  chooser_.answer = "/data/D";
  form_.OnControlChanged(CJACEConnForm::kBrowse);
  EXPECT_EQ(chooser_.titles, (std::vector<std::string>{"Select Folder"}));
  state_.SetIndex(CJACEConnForm::kModel, 2);
  ASSERT_TRUE(form_.OnApply());
  const auto sent = manager_.Stored<CWInstrACEXcvrSettings>(IIO_PARAM_SETTINGS);
  EXPECT_EQ(sent.model.code, INSTR_ADRV9040);
  EXPECT_EQ(sent.connection.type, CONNECT_ACE_LOCAL);
  EXPECT_EQ(sent.connection.ipAddress, "10.0.0.2");
  EXPECT_EQ(sent.connection.hostName, "ace-lab");
  EXPECT_EQ(sent.directories.aceDirectory, "/data/D");
  EXPECT_EQ(sent.directories.peltaDirectory, "/data/D");
  EXPECT_TRUE(sent.model.changed && sent.connection.changed && sent.directories.changed);
  EXPECT_FALSE(sent.rcvr.changed || sent.xmtr.changed || sent.rate.changed);

  // A cancelled browse must leave the folder that was chosen before.
  chooser_.answer.reset();
  form_.OnControlChanged(CJACEConnForm::kBrowse);
  EXPECT_EQ(state_.GetText(CJACEConnForm::kDirectory), "/data/D");
}

// A folder over 259 characters is refused whole before anything is sent, and stays as typed.
TEST_F(ACEConnForm, AFolderOverTheLimitIsRefusedBeforeAnythingIsSent) {
  // The slash and 259 letters make 260 characters, one more than the limit.
  const std::string folder = "/" + std::string(259, 'f');
  state_.SetText(CJACEConnForm::kDirectory, folder);
  EXPECT_FALSE(form_.OnApply());
  ASSERT_TRUE(errors_.WaitFor(1));
  const std::vector<CJError> reported = errors_.Take();
  // Stops the test here if the count is wrong, since the next check reads element 0.
  ASSERT_EQ(reported.size(), 1U);
  EXPECT_EQ(reported[0].GetMessage(),
            "The field \"ACE data exchange directory\" holds 260 characters; it takes at most 259.");
  EXPECT_EQ(state_.GetText(CJACEConnForm::kDirectory), folder);
  // OnShow was never called, so any request in this log would have come from the refused Apply.
  EXPECT_TRUE(manager_.Served().empty());
}
