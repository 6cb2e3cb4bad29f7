/*
 * Checks the user-math form, which works with two threads: the engine holds the on and data flags
 * inside its settings record, and the user-math thread holds the library name. OnShow reads from
 * both, OnApply writes to one or both depending on the check box, and the Browse control fills the
 * path field through the file chooser. Parameter-store threads stand in for the real ones and
 * write to one common log, which makes the order of sends across threads visible.
 */
#include "app/forms/CJUserMathForm.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/forms/CJFileChooser.h"
#include "support/CapturedErrors.h"
#include "app/forms/ParamStoreThread.h"
#include "engine/CWKroUserMath.h"
#include "engine/EngineTypes.h"
#include "support/RecordingWindowPort.h"

namespace {

// Answers Browse with a fixed path (none: cancelled) and keeps the request.
class UserMathChooser : public CJFileChooser {
 public:
  std::optional<std::string> ChooseFileToOpen(const CJFileChooserRequest& request) override {
    requests.push_back(request);
    return answer;
  }
  std::optional<std::string> ChooseFileToSave(const CJFileChooserRequest&) override { return std::nullopt; }
  std::optional<std::string> ChooseFolder(const CJFileChooserRequest&) override { return std::nullopt; }

  std::optional<std::string> answer;
  std::vector<CJFileChooserRequest> requests;
};

// Connects the form to two running stores and a scripted chooser. CapturedErrors collects what the
// form reports.
class UserMathForm : public ::testing::Test {
 protected:
  // The engine always holds a settings record.
  UserMathForm() {
    engine_.Preset(ENGINE_PARAM_SETTINGS, CWKroEngineSettings());
    engine_.Start(mainWindow_);
    userMath_.Start(mainWindow_);
  }

  CapturedErrors errors_;
  RecordingWindowPort mainWindow_;
  // One log for both threads. With a log each, a test could not tell whether the library was sent
  // before the engine record.
  std::shared_ptr<ParamStoreThread::SharedLog> log_ = std::make_shared<ParamStoreThread::SharedLog>();
  ParamStoreThread engine_{"engine", log_};
  ParamStoreThread userMath_{"user math", log_};
  UserMathChooser chooser_;
  // The form gets functions that return the threads instead of the threads themselves. It is
  // declared after everything it reaches, and before state_, which refers into it.
  CJUserMathForm form_{[this] { return &engine_; }, [this] { return &userMath_; }, chooser_};
  CJFormState& state_ = form_.State();
};

}  // namespace

// Checked: the library goes to the user-math thread first, then the engine gets a record whose only
// valid group is user math, on. Cleared: only the record, off, so the box can switch user math off.
TEST_F(UserMathForm, ApplySendsTheLibraryThenTheUserMathGroup) {
  state_.SetChecked(CJUserMathForm::kUseUserMath, true);
  state_.SetChecked(CJUserMathForm::kReturnData, true);
  state_.SetText(CJUserMathForm::kLibraryPath, "/opt/math/libshift.so");
  ASSERT_TRUE(form_.OnApply());
  // Served on the engine also lists the user-math entry because the log is shared. The library
  // must be in place before the engine is told to use it, hence this order.
  EXPECT_EQ(engine_.Served(), (ParamStoreThread::Log{"user math set 2", "engine set 1"}));
  EXPECT_EQ(userMath_.Stored<std::string>(USERMATH_PARAM_DLL_NAME), "/opt/math/libshift.so");
  CWKroEngineSettings sent = engine_.Stored<CWKroEngineSettings>(ENGINE_PARAM_SETTINGS);
  EXPECT_TRUE(sent.userMathValid && sent.userMathOn && sent.userMathDataOn);
  EXPECT_FALSE(sent.repeatValid || sent.fileValid || sent.berValid);

  state_.SetChecked(CJUserMathForm::kUseUserMath, false);
  state_.SetChecked(CJUserMathForm::kReturnData, false);
  // A different path is entered so that a library sent by mistake would replace the stored name,
  // which is expected to stay "/opt/math/libshift.so".
  state_.SetText(CJUserMathForm::kLibraryPath, "/elsewhere.so");
  ASSERT_TRUE(form_.OnApply());
  // Two entries from the first apply and one from the second, the engine record alone.
  EXPECT_EQ(engine_.Served().size(), 3u);
  EXPECT_EQ(userMath_.Stored<std::string>(USERMATH_PARAM_DLL_NAME), "/opt/math/libshift.so");
  sent = engine_.Stored<CWKroEngineSettings>(ENGINE_PARAM_SETTINGS);
  EXPECT_TRUE(sent.userMathValid);
  EXPECT_FALSE(sent.userMathOn);
}

// Covers both sides of OnShow: first data that must be ignored, then data that must reach the
// controls.
TEST_F(UserMathForm, ShowReadsTheEngineFlagsAndTheLibrary) {
  CWKroEngineSettings settings;
  // userMathValid stays false here, so the flag is set in a group the form must not show.
  settings.userMathOn = true;
  engine_.Preset(ENGINE_PARAM_SETTINGS, settings);
  // An empty name must not wipe a path the user has already typed.
  userMath_.Preset(USERMATH_PARAM_DLL_NAME, std::string());
  state_.SetText(CJUserMathForm::kLibraryPath, "typed.so");
  form_.OnShow();
  // An invalid group and an empty library name leave the controls alone.
  EXPECT_FALSE(state_.IsChecked(CJUserMathForm::kUseUserMath));
  EXPECT_EQ(state_.GetText(CJUserMathForm::kLibraryPath), "typed.so");

  // The same record with its group valid, together with a real library name, now replaces what the
  // controls held.
  settings.userMathValid = true;
  settings.userMathDataOn = true;
  engine_.Preset(ENGINE_PARAM_SETTINGS, settings);
  userMath_.Preset(USERMATH_PARAM_DLL_NAME, std::string("/opt/math/libgain.so"));
  form_.OnShow();
  EXPECT_TRUE(state_.IsChecked(CJUserMathForm::kUseUserMath));
  EXPECT_TRUE(state_.IsChecked(CJUserMathForm::kReturnData));
  EXPECT_EQ(state_.GetText(CJUserMathForm::kLibraryPath), "/opt/math/libgain.so");
  EXPECT_TRUE(errors_.Take().empty());
}

TEST_F(UserMathForm, BrowseOffersSharedLibrariesAndKeepsTheFieldOnCancel) {
  state_.SetText(CJUserMathForm::kLibraryPath, "kept.so");
  // The chooser has no answer yet, which counts as a cancel, so the field keeps its text.
  form_.OnControlChanged(CJUserMathForm::kBrowse);
  EXPECT_EQ(state_.GetText(CJUserMathForm::kLibraryPath), "kept.so");
  chooser_.answer = "/home/lab/plugins/libfilter.so";
  form_.OnControlChanged(CJUserMathForm::kBrowse);
  EXPECT_EQ(state_.GetText(CJUserMathForm::kLibraryPath), "/home/lab/plugins/libfilter.so");
  ASSERT_EQ(chooser_.requests.size(), 2u);
  EXPECT_EQ(ParseFileFilter(chooser_.requests[0].filter), (std::vector<CJFileFilter>{{"Shared libraries", {"*.so"}}}));
  // The dialog opens without a suggested name, even though the field held "kept.so" at that
  // moment.
  EXPECT_TRUE(chooser_.requests[0].initialName.empty());
}

// The slash plus kMaxPathLength letters is exactly one character over the limit, 260 against 259,
// so this tests the boundary itself.
TEST_F(UserMathForm, APathBeyondTheLimitIsRefusedBeforeSending) {
  state_.SetChecked(CJUserMathForm::kUseUserMath, true);
  state_.SetText(CJUserMathForm::kLibraryPath, "/" + std::string(CJUserMathForm::kMaxPathLength, 'a'));
  EXPECT_FALSE(form_.OnApply());
  // The shared log is empty, so neither thread was sent anything: the length is checked before the
  // library name goes out, not between the two sends.
  EXPECT_TRUE(engine_.Served().empty());
  const std::vector<CJError> errors = errors_.Take();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].GetMessage(),
            "The field \"User-defined DLL location\" holds 260 characters; it takes at most 259.");
  EXPECT_EQ(errors[0].GetCallStack(), "CWKroUserMathDlg::OnApplyButton\n");
  // The refused path stays in the field in full, neither cut nor cleared, so the user can correct
  // it.
  EXPECT_EQ(state_.GetText(CJUserMathForm::kLibraryPath), "/" + std::string(CJUserMathForm::kMaxPathLength, 'a'));
}
