#include "app/forms/CJActivePlotsForm.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "support/CapturedErrors.h"
#include "app/forms/ParamStoreThread.h"
#include "core/ThreadMessages.h"
#include "support/RecordingWindowPort.h"

namespace {

// The form learns this id through the links it is given, which is why the log lines below read
// "set 9".
constexpr int kActivePlotsVisibleId = 9;

// Fourteen window stand-ins sharing one log, each named after its window.
class ActivePlotsForm : public ::testing::Test {
 protected:
  // Runs before each test body, so all windows are started by the time the form first asks for
  // one. The table entry's id picks the array slot, so the table's order does not matter.
  ActivePlotsForm() {
    for (const WindowTableEntry& entry : kWindowTable) {
      auto& window = windows_[static_cast<std::size_t>(entry.id)];
      window = std::make_unique<ParamStoreThread>(std::string(entry.title), log_);
      window->Start(mainWindow_);
    }
  }
  ParamStoreThread& Window(WindowId id) { return *windows_[static_cast<std::size_t>(id)]; }
  static int BoxOf(WindowId id) { return GetWindowTableEntry(id).activeWindowsBox.controlId; }

  CapturedErrors errors_;
  RecordingWindowPort mainWindow_;
  std::shared_ptr<ParamStoreThread::SharedLog> log_ = std::make_shared<ParamStoreThread::SharedLog>();
  std::array<std::unique_ptr<ParamStoreThread>, kNumWindows> windows_;
  int arrangements_ = 0;
  // The form is built while windows_ still holds null pointers, so these callbacks may be called
  // later, from OnShow or OnApply, but not during its construction.
  CJActivePlotsForm form_{[this](WindowId id) { return CJWindowLink{&Window(id), kActivePlotsVisibleId}; },
                          [this] { ++arrangements_; }};
  CJFormState& state_ = form_.State();
};

}  // namespace

TEST_F(ActivePlotsForm, ShowReadsEveryWindowInTheDialogsOrder) {
  for (const CJActivePlotsForm::Row& row : CJActivePlotsForm::Rows()) {
    // Setting two windows visible and the rest hidden makes a flag that lands on the wrong box
    // show up.
    Window(row.window).Preset(kActivePlotsVisibleId, row.window == WindowId::InputSpectrum2 ||
                                                         row.window == WindowId::ACPRResults);
  }
  form_.OnShow();
  for (const CJActivePlotsForm::Row& row : CJActivePlotsForm::Rows()) {
    EXPECT_EQ(state_.IsChecked(row.checkId),
              row.window == WindowId::InputSpectrum2 || row.window == WindowId::ACPRResults)
        << row.label;
    EXPECT_EQ(Window(row.window).Gets(), 1) << row.label;
  }
  EXPECT_TRUE(state_.IsChecked(CJActivePlotsForm::kAutoArrange));
}

// Every box cleared hides all fourteen windows and shows none, so the arrangement that follows has
// nothing to place.
TEST_F(ActivePlotsForm, EveryBoxClearedHidesAllFourteen) {
  for (const CJActivePlotsForm::Row& row : CJActivePlotsForm::Rows()) state_.SetChecked(row.checkId, false);
  ASSERT_TRUE(form_.OnApply());
  // One set per window in the order of Rows. Comparing the whole log also proves that no show
  // message was sent.
  ParamStoreThread::Log expected;
  for (const CJActivePlotsForm::Row& row : CJActivePlotsForm::Rows()) {
    expected.push_back(std::string(GetWindowTableEntry(row.window).title) + " set " +
                       std::to_string(kActivePlotsVisibleId));
  }
  // Any window could be asked here, since they all return the same shared log.
  EXPECT_EQ(Window(WindowId::ACPRResults).Served(), expected);
  int visible = 0;
  for (const WindowTableEntry& entry : kWindowTable) visible += Window(entry.id).Stored<bool>(kActivePlotsVisibleId);
  EXPECT_EQ(visible, 0);
  // The arrangement is still requested with nothing visible, because the auto arrange box was left
  // checked.
  EXPECT_EQ(arrangements_, 1);
}

TEST_F(ActivePlotsForm, CheckedWindowsAreShownWithTheirKindsMessage) {
  for (const CJActivePlotsForm::Row& row : CJActivePlotsForm::Rows()) {
    state_.SetChecked(row.checkId, row.window == WindowId::Constellation || row.window == WindowId::MeasuredResults);
  }
  state_.SetChecked(CJActivePlotsForm::kAutoArrange, false);
  ASSERT_TRUE(form_.OnApply());
  // The show messages go without waiting: every stand-in serves its own before the log is read.
  for (const WindowTableEntry& entry : kWindowTable) Window(entry.id).Sync();
  const ParamStoreThread::Log served = Window(WindowId::InputWaveform).Served();
  // Fourteen sets, one for each window, and two show messages make 16. OnShow was not called, so
  // there are no gets among them.
  ASSERT_EQ(served.size(), 16u);
  // Each window serves its own set, then its show message; the windows' lines interleave in the log.
  const auto linesOf = [&served](const std::string& window) {
    ParamStoreThread::Log lines;
    for (const std::string& line : served) {
      // The space after the title keeps a longer word with the same beginning from matching.
      if (line.starts_with(window + " ")) lines.push_back(line);
    }
    return lines;
  };
  EXPECT_EQ(linesOf("Constellation"),
            (ParamStoreThread::Log{"Constellation set 9", "Constellation msg " + std::to_string(MSG_PLOT_SHOW) + " 1"}));
  // A results window gets a different show message from a plot window; both carry 1 as their
  // argument.
  EXPECT_EQ(linesOf("Measured Results"),
            (ParamStoreThread::Log{"Measured Results set 9",
                                   "Measured Results msg " + std::to_string(MSG_RESULTS_SHOW) + " 1"}));
  EXPECT_TRUE(Window(WindowId::Constellation).Stored<bool>(kActivePlotsVisibleId));
  EXPECT_FALSE(Window(WindowId::ACPRResults).Stored<bool>(kActivePlotsVisibleId));
  // Two windows were shown, yet no arrangement follows, because the auto arrange box was cleared
  // above.
  EXPECT_EQ(arrangements_, 0);
}

// A window that fails its request stops the reading with the dialog's trail; the boxes read before it
// keep their state.
TEST_F(ActivePlotsForm, AFailingWindowStopsTheReading) {
  // These two windows alone hold a value, so the next window asked has nothing to answer with and
  // its request fails.
  Window(WindowId::InputWaveform).Preset(kActivePlotsVisibleId, true);
  Window(WindowId::InputSpectrum).Preset(kActivePlotsVisibleId, true);
  form_.OnShow();
  EXPECT_TRUE(state_.IsChecked(BoxOf(WindowId::InputWaveform)));
  EXPECT_TRUE(state_.IsChecked(BoxOf(WindowId::InputSpectrum)));
  EXPECT_EQ(Window(WindowId::InputSpectrogram).Gets(), 0);
  const std::vector<CJError> errors = errors_.Take();
  // Reading on past the failure would report each of the twelve windows without a value, so a
  // single error shows that it stopped.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].GetMessage(), kUnhandledMessageMessage);
  // The end of the trail names the dialog's handler, so the report points to where the reading
  // began.
  EXPECT_TRUE(errors[0].GetCallStack().ends_with("CWKroActivePlotsDlg::OnShowWindow\n")) << errors[0].GetCallStack();
}
