// The widgets of the CCDF and OFDM EVM windows over their cores, offscreen: the dialogs of their own
// popup items, what an accepted answer does to the core, and the keys that reach the marker.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "app/dialogs/CWPlotCCDFDlg.h"
#include "app/dialogs/CWPlotTraceAvgDlg.h"
#include "app/windows/CWFrameView.h"
#include "app/windows/CWPlotCCDFWidget.h"
#include "app/windows/CWPlotOFDMEVMWidget.h"
#include "app/windows/WidgetTestSupport.h"
#include "core/CJCArrayTD.h"
#include "plots/CWPlotCCDFWndw.h"
#include "plots/CWPlotOFDMEVMWndw.h"
#include "plots/CWWindowThread.h"
#include "plots/WindowCores.h"
#include "support/CapturedErrors.h"
#include "support/RecordingWindowPort.h"

namespace {

// A fixed formula instead of random numbers, so each run gets the same 512 samples. The real
// part's amplitude swings slowly between 0.5 and 1.5 and the two parts use different frequencies,
// so the power varies from sample to sample.
CJSnapshot<CJCArrayTD> NoiseLikeBlock() {
  std::vector<CJComplex> samples(512);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = CJComplex{std::sin(0.37F * i) * (1.0F + 0.5F * std::cos(0.011F * i)), std::cos(0.23F * i)};
  }
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(samples.data(), static_cast<int>(samples.size()), 1e6, 0.0);
  return MakeSnapshot(std::move(block));
}

// Runs answer on the modal dialog of type Dialog once it shows; true when it ran.
template <typename Dialog>
bool AnswerModal(const std::function<void()>& open, const std::function<void(Dialog&)>& answer) {
  // Declared before the timer and so destroyed after it: the callback, which holds references to
  // the locals and parameters, can't run once they are gone.
  bool answered = false;
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
    // The cast also gives null for a modal dialog of another type; the timer then keeps looking
    // until the wanted one is up.
    if (dialog == nullptr) return;
    // Stopped before answering, because an answer that processes events could otherwise let the
    // next tick answer the same dialog again.
    timer.stop();
    answer(*dialog);
    answered = true;
  });
  timer.start();
  // The timer is already running here, so the dialog is answered whether open() blocks in the
  // dialog's own event loop or returns before the dialog appears and PumpUntil runs the events.
  open();
  return PumpUntil([&] { return answered; });
}

// Finds the button by its exact caption; a caption that matches nothing clicks nothing and leaves
// the dialog as it was.
void ClickWidgetDlgButton(QDialog& dialog, const QString& text) {
  for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
    if (button->text() == text) button->click();
  }
}

// Common setup for a plot widget of type Widget over the core that MakeWindowCore builds for the
// window id; the derived fixtures supply the id and the parameter that makes that window visible.
template <typename Widget>
class PlotWindowWidgetTest : public ::testing::Test {
 protected:
  PlotWindowWidgetTest(WindowId id, int visibleId) : thread_(GetWindowTableEntry(id), MakeWindowCore) {
    area_.resize(900, 700);
    area_.show();
    thread_.Start(mainWindow_);
    widget_ = std::make_unique<Widget>(thread_, area_);
    thread_.SetParam(true, visibleId);
    // Becoming visible and receiving the tool state both follow from work on the core's thread, so
    // the constructor pumps events until both have arrived.
    EXPECT_TRUE(PumpUntil([&] { return !widget_->isHidden() && widget_->GetShownTool(); }));
  }
  // Destroys the widget before its thread is stopped, as the widget was built on a reference to
  // that thread.
  ~PlotWindowWidgetTest() override {
    widget_.reset();
    thread_.Shutdown();
  }
  // Reads the core on its thread.
  template <typename Core, typename T>
  T Read(std::function<T(Core&)> read) {
    // Shared between this call and the posted lambda, since std::function needs a callable that
    // can be copied and a promise can't be. The lambdas passed in can't have T deduced from them,
    // so callers name both template arguments.
    auto answer = std::make_shared<std::promise<T>>();
    std::future<T> value = answer->get_future();
    thread_.PostToCore([answer, read](CWWindowCore& core) { answer->set_value(read(dynamic_cast<Core&>(core))); });
    // Waits without pumping Qt events, so read must not depend on the test thread doing anything
    // meanwhile.
    return value.get();
  }

  CapturedErrors errors_;
  RecordingWindowPort mainWindow_;
  QMdiArea area_;
  CWWindowThread thread_;
  std::unique_ptr<Widget> widget_;
};

class CCDFWidgetTest : public PlotWindowWidgetTest<CWPlotCCDFWidget> {
 protected:
  CCDFWidgetTest() : PlotWindowWidgetTest(WindowId::InputCCDF, SPGM_PARAM_VISIBLE) {}
  // Both limits are copied in one visit to the core, so they belong to the same moment and no
  // redraw can fall between them.
  std::pair<double, double> XLimits() {
    return Read<CWPlotCCDFWndw, std::pair<double, double>>([](CWPlotCCDFWndw& ccdf) { return std::pair{ccdf.xMin, ccdf.xMax}; });
  }
};

class EVMWidgetTest : public PlotWindowWidgetTest<CWPlotOFDMEVMWidget> {
 protected:
  EVMWidgetTest() : PlotWindowWidgetTest(WindowId::OFDMEVM, EVM_PARAM_VISIBLE) {}
};

TEST_F(CCDFWidgetTest, PowerRangeWithIncrementZeroRedrawsFromMinusTenToTen) {
  thread_.SetParam(NoiseLikeBlock(), SPGM_PARAM_DATA);
  // A lower limit of -5 is the sign that the core has taken the block; opening the dialog earlier
  // could show values from before the data.
  ASSERT_TRUE(PumpUntil([&] { return XLimits().first == -5.0; }));
  std::string shownIncrement;
  ASSERT_TRUE(AnswerModal<CWPlotCCDFDlg>([&] { widget_->RunMenuItem(PLOT_CMD_CCDF_POWER_RANGE); },
                                         [&](CWPlotCCDFDlg& dialog) {
                                           const QList<QLineEdit*> edits = dialog.findChildren<QLineEdit*>();
                                           // Fields are picked by their order in the dialog, and
                                           // index 2 is the increment. Its text is copied out now
                                           // because the dialog is closed by the time it is
                                           // compared.
                                           shownIncrement = edits[2]->text().toStdString();
                                           // Selecting the text makes the typed "0" replace
                                           // "0.10"; without it the key would be inserted into the
                                           // old text.
                                           edits[2]->selectAll();
                                           QTest::keyClicks(edits[2], "0");
                                           ClickWidgetDlgButton(dialog, "Accept");
                                         }));
  EXPECT_EQ(shownIncrement, "0.10");
  // An increment of 0 switches the power range to automatic, which moves the lower limit from -5
  // to -10 and gives an upper limit of 10.
  ASSERT_TRUE(PumpUntil([&] { return XLimits().first == -10.0; }));
  EXPECT_NEAR(XLimits().second, 10.0, 1e-5);
  const bool automatic = Read<CWPlotCCDFWndw, bool>([](CWPlotCCDFWndw& ccdf) { return ccdf.GetPowerRange().automatic; });
  EXPECT_TRUE(automatic);
  // Zero is a valid entry here, so accepting it must report no error.
  EXPECT_TRUE(errors_.Take().empty());
}

TEST_F(CCDFWidgetTest, SaveBeforeAnyBlockReportsAndAsksForNoFile) {
  AnsweringChooser chooser{CJChosenFile{"never.txt", 0}};
  widget_->SetFileChooser(&chooser);
  widget_->RunMenuItem(PLOT_CMD_SAVE_PDF_DATA);
  // The report comes from another thread; waiting for it also guarantees that Take()[0] has an
  // element to read.
  ASSERT_TRUE(errors_.WaitFor(1));
  EXPECT_EQ(errors_.Take()[0].GetMessage(), "There is no PDF data to save.");
  // The chooser records what it is asked, so an empty initial name shows that the flow ended
  // before the file question.
  EXPECT_TRUE(chooser.asked.initialName.empty());
}

TEST_F(CCDFWidgetTest, ArrowKeysOverTheFrameMoveTheMarker) {
  thread_.SetParam(NoiseLikeBlock(), SPGM_PARAM_DATA);
  ASSERT_TRUE(PumpUntil([&] { return XLimits().first == -5.0; }));
  // Sets the marker directly in the core at a known place. The key below is sent after this is
  // posted, so its move starts from 1.0.
  thread_.PostToCore([](CWWindowCore& core) {
    auto& ccdf = dynamic_cast<CWPlotCCDFWndw&>(core);
    ccdf.markerOn = true;
    ccdf.markerX = 1.0;
  });
  QTest::keyClick(&widget_->GetFrameView(), Qt::Key_Right);
  // One Right step is 0.1, from 1.0 to 1.1. The tolerance absorbs rounding, and polling allows for
  // the key's trip to the core.
  EXPECT_TRUE(PumpUntil([&] {
    return std::abs(Read<CWPlotCCDFWndw, double>([](CWPlotCCDFWndw& ccdf) { return ccdf.markerX; }) - 1.1) < 1e-5;
  }));
}

TEST_F(EVMWidgetTest, TraceAveragingRefusesTextThatIsNoNumberAndStaysOpen) {
  bool stayedOpen = false;
  ASSERT_TRUE(AnswerModal<CWPlotTraceAvgDlg>([&] { widget_->RunMenuItem(PLOT_CMD_TRACE_AVERAGING); },
                                             [&](CWPlotTraceAvgDlg& dialog) {
                                               auto* edit = dialog.findChild<QLineEdit*>();
                                               edit->selectAll();
                                               QTest::keyClicks(edit, "x");
                                               ClickWidgetDlgButton(dialog, "Accept");
                                               // Taken between the two clicks: the refused "x" must
                                               // leave the dialog open so that "4" can be typed
                                               // into the same field.
                                               stayedOpen = dialog.isVisible();
                                               edit->selectAll();
                                               QTest::keyClicks(edit, "4");
                                               ClickWidgetDlgButton(dialog, "Accept");
                                             }));
  EXPECT_TRUE(stayedOpen);
  const std::vector<CJError> reported = errors_.Take();
  // Exactly one error means that "x" was reported once and the later "4" raised nothing.
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].GetMessage(), "Invalid number in the field \"Number of averages\": it takes a whole number.");
  EXPECT_TRUE(PumpUntil([&] {
    return Read<CWPlotOFDMEVMWndw, CJTraceAveraging>([](CWPlotOFDMEVMWndw& evm) { return evm.GetTraceAveraging(); }) ==
           CJTraceAveraging{true, 4};
  }));
}

}  // namespace
