#include "app/CWKroWindowArranger.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/CJWindowGrid.h"
#include "app/CWKroFrameCore.h"
#include "support/CapturedErrors.h"
#include "support/RecordingWindowPort.h"
#include "RecordingThread.h"

namespace {

using Log = std::vector<std::string>;
using std::chrono_literals::operator""ms;

constexpr CJRect kArrangeArea{0, 60, 800, 760};

std::string RectEntry(int id, const CJRect& r) {
  return "rect " + std::to_string(id) + " " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
         std::to_string(r.right) + " " + std::to_string(r.bottom);
}

// The fourteen window threads, recording; the frame core arranges them as the main window does.
class CWKroWindowArrangerTest : public ::testing::Test {
 protected:
  CWKroWindowArrangerTest() {
    for (std::size_t w = 0; w < kNumWindows; ++w) {
      windows_[w].onGet = [this, w](int /*paramId*/) { queried_.push_back(static_cast<WindowId>(w)); };
      windows_[w].Start(port_);
      threads_[Index(ThreadOfWindow(static_cast<WindowId>(w)))] = &windows_[w];
    }
  }
  RecordingThread& Window(WindowId id) { return windows_[static_cast<std::size_t>(id)]; }
  void Show(const std::vector<WindowId>& shown) {
    for (const WindowId id : shown) Window(id).shown = true;
  }

  RecordingWindowPort port_;
  std::array<RecordingThread, kNumWindows> windows_;
  std::array<CWUIThread*, kNumAppThreads> threads_{};
  std::vector<WindowId> queried_;  // the gets are answered one after the other
  CWKroFrameCore core_{threads_, ""};
};

// Every window is asked in one order and the shown ones are placed in another: input windows first,
// processing windows next, results last. Each shown window gets its show message, then its cell.
TEST_F(CWKroWindowArrangerTest, AllWindowsAreQueriedThenPlacedInputsFirst) {
  const std::vector<WindowId> queryOrder{
      WindowId::InputWaveform,    WindowId::InputSpectrum,      WindowId::InputSpectrum2,
      WindowId::InputCCDF,        WindowId::ProcessingWaveform, WindowId::ProcessingSpectrum,
      WindowId::Constellation,    WindowId::OFDMEVM,            WindowId::Correlation,
      WindowId::InputSpectrogram, WindowId::InputPersistenceSpectrum, WindowId::InputSweptSpectrum,
      WindowId::MeasuredResults,  WindowId::ACPRResults};
  // Window, its visible get, its show message and its rectangle request, in placement order.
  struct Placed {
    WindowId id;
    int visibleId;
    int showMessage;
    int rectId;
  };
  const std::vector<Placed> placed{
      {WindowId::InputWaveform, 2, 7, 4},       {WindowId::InputSpectrum, 4, 7, 7},
      {WindowId::InputSpectrum2, 4, 7, 7},      {WindowId::InputCCDF, 2, 7, 4},
      {WindowId::InputSpectrogram, 2, 7, 4},    {WindowId::InputPersistenceSpectrum, 2, 7, 4},
      {WindowId::InputSweptSpectrum, 4, 7, 6},  {WindowId::ProcessingWaveform, 2, 7, 4},
      {WindowId::ProcessingSpectrum, 4, 7, 7},  {WindowId::Constellation, 2, 7, 3},
      {WindowId::OFDMEVM, 4, 7, 5},             {WindowId::Correlation, 2, 7, 4},
      {WindowId::MeasuredResults, 32, 12, 33},  {WindowId::ACPRResults, 2, 12, 3}};
  for (auto& window : windows_) window.shown = true;
  core_.ArrangeWindows(kArrangeArea);
  EXPECT_EQ(queried_, queryOrder);
  const std::vector<CJRect> cells = CJWindowGrid::GetCells(14, kArrangeArea);
  for (std::size_t k = 0; k < placed.size(); ++k) {
    const Placed& p = placed[k];
    EXPECT_EQ(Window(p.id).Drain(), (Log{"get " + std::to_string(p.visibleId),
                                         "msg " + std::to_string(p.showMessage) + " 1", RectEntry(p.rectId, cells[k])}))
        << GetWindowTableEntry(p.id).title;
  }
}

// Hidden windows are only asked; a window without a thread counts as shown and its cell stays empty;
// the processing waveform, asked before the spectrogram, is placed after it.
TEST_F(CWKroWindowArrangerTest, HiddenWindowsStayAndAMissingThreadKeepsItsCellEmpty) {
  threads_[Index(ThreadOfWindow(WindowId::InputCCDF))] = nullptr;
  Show({WindowId::ProcessingWaveform, WindowId::InputSpectrogram, WindowId::MeasuredResults});
  core_.ArrangeWindows(kArrangeArea);
  const std::vector<CJRect> cells = CJWindowGrid::GetCells(4, kArrangeArea);
  EXPECT_EQ(Window(WindowId::InputSpectrogram).Drain(), (Log{"get 2", "msg 7 1", RectEntry(4, cells[1])}));
  EXPECT_EQ(Window(WindowId::ProcessingWaveform).Drain(), (Log{"get 2", "msg 7 1", RectEntry(4, cells[2])}));
  EXPECT_EQ(Window(WindowId::MeasuredResults).Drain(), (Log{"get 32", "msg 12 1", RectEntry(33, cells[3])}));
  EXPECT_EQ(Window(WindowId::InputWaveform).Drain(), Log{"get 2"});
  EXPECT_EQ(Window(WindowId::InputCCDF).Drain(), Log{});
}

TEST_F(CWKroWindowArrangerTest, NothingShownSendsNothing) {
  core_.ArrangeWindows(kArrangeArea);
  EXPECT_EQ(queried_.size(), kNumWindows);
  for (auto& window : windows_) EXPECT_EQ(window.Drain().size(), 1U);
}

// A window that stops answering ends the arrangement within the GUI's request limit, before any
// window moves, with an error that names the arrangement last.
TEST_F(CWKroWindowArrangerTest, AWindowThatDoesNotAnswerEndsItBeforeAnyPlacement) {
  CapturedErrors errors;
  for (auto& window : windows_) window.shown = true;
  // The limit stands in for the GUI's; the eight windows asked before the silent one must each answer
  // within it, which a loaded machine may not let them do: the arrangement is then tried again with a
  // longer one, each below the time after which the silent window answers by itself, which would end
  // its silence.
  std::vector<CJError> reported;
  for (std::chrono::milliseconds limit = 200ms; limit < RecordingThread::kHeldGetAnswersAfter; limit *= 2) {
    queried_.clear();
    Window(WindowId::Correlation).HoldGets(true);
    CWUIThread::SetRequestTimeLimitOfCallingThread(limit);
    core_.ArrangeWindows(kArrangeArea);
    CWUIThread::SetRequestTimeLimitOfCallingThread(0ms);
    Window(WindowId::Correlation).HoldGets(false);
    ASSERT_TRUE(errors.WaitFor(1));
    reported = errors.Take();
    // Every get sent has been served once each window has drained its queue.
    for (auto& window : windows_) {
      for (const std::string& entry : window.Drain()) EXPECT_TRUE(entry.starts_with("get")) << entry;
    }
    if (queried_.size() == 9U) break;
  }
  ASSERT_EQ(reported.size(), 1U);
  EXPECT_TRUE(reported[0].GetCallStack().ends_with("\nCWKroMainWndw::ArrangeWindows\n")) << reported[0].GetCallStack();
  // Asked up to the silent one, then nothing more.
  EXPECT_EQ(queried_, std::vector<WindowId>(CWKroWindowArranger::kQueryOrder.begin(),
                                            CWKroWindowArranger::kQueryOrder.begin() + 9));
}

}  // namespace
