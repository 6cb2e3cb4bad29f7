// A spectrum window's widget over its core on its thread, offscreen: "Spectrum Settings..." accepted
// with 2001 frequencies gives a frame of a 2001-point trace, a cancelled dialog changes nothing,
// "ACPR Measurement..." accepted with the first set active measures it, "Power in a Band
// Measurement..." switches the measurement on, and the arrow keys move the marker.
#include "app/windows/CWSpectrumWindowDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <future>
#include <memory>
#include <numbers>
#include <vector>

#include "app/dialogs/CWACPRSheet.h"
#include "app/windows/CWFrameView.h"
#include "app/windows/CWPlot2DToolWidget.h"
#include "app/windows/WidgetTestSupport.h"
#include "core/CJCArrayTD.h"
#include "plots/CWPlotSAWndwAlt.h"
#include "plots/CWWindowThread.h"
#include "plots/WindowCores.h"
#include "support/RecordingWindowPort.h"

namespace {

// Once the modal dialog is up (the flow opens it when the core's answer arrives): act on it, then
// press the button named.
void WhenSpectrumDialogOpens(std::function<void(QWidget&)> act, const QString& button) {
  // On the heap because this function returns before the dialog opens; the timer deletes itself
  // once it has found one. act and button are copied into the callback, but act may refer to the
  // test's locals, so a test must wait until it has run.
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, act, button] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr) return;
    // Stopped before act runs, so events processed inside act or by the click can't handle the
    // same dialog twice.
    timer->stop();
    timer->deleteLater();
    act(*dialog);
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
      if (b->text() == button) b->click();
    }
  });
  timer->start(5);
}

class SpectrumWindowWidget : public ::testing::Test {
 protected:
  // The widget needs a started thread, and Install needs the widget, so the popup items have their
  // dialogs before a test can choose one. The data follows once the window is set visible.
  SpectrumWindowWidget() {
    area_.resize(900, 700);
    area_.show();
    thread_.Start(mainWindow_);
    widget_ = std::make_unique<CWPlot2DToolWidget>(thread_, area_);
    CWSpectrumWindowDialogs::Install(*widget_);
    thread_.SetParam(true, SPECTRUM_PARAM_VISIBLE);
    auto block = std::make_shared<CJCArrayTD>();
    std::vector<CJComplex> tone(20000);
    for (std::size_t i = 0; i < tone.size(); ++i) {
      // A tone of constant amplitude at 0.1 cycle a sample: 20000 samples hold 2000 whole cycles,
      // and at 10e6 samples a second it lies at 1 MHz.
      const double phase = 2.0 * std::numbers::pi * 0.1 * static_cast<double>(i);
      tone[i] = {static_cast<float>(std::cos(phase)), static_cast<float>(std::sin(phase))};
    }
    block->Set(tone.data(), static_cast<int>(tone.size()), 10e6, 0.0);
    // The three calls build on each other: the spectrum is computed from the data and the plot is
    // drawn from the spectrum. Running them in one visit lets no other posted work in between.
    Read<int>([block](CWPlotSAWndwAlt& window) {
      window.SetData(block);
      window.ComputeSpectrum();
      window.DrawPlot();
      return 0;
    });
    // Tests compare frames and send keys to the view, so setup ends only when a first frame has
    // reached the shown widget.
    EXPECT_TRUE(PumpUntil([&] { return !widget_->isHidden() && widget_->GetFrameView().GetFrame(); }));
  }
  // Ends the widget first, because it was built on a reference to the thread that Shutdown stops.
  ~SpectrumWindowWidget() override {
    widget_.reset();
    thread_.Shutdown();
  }

  // What read returns from the spectrum core, read on its thread.
  template <class T>
  T Read(std::function<T(CWPlotSAWndwAlt&)> read) {
    // Held by a shared pointer so that the lambda can be copied into the queue and the promise
    // lives until the core has set it.
    auto answer = std::make_shared<std::promise<T>>();
    std::future<T> future = answer->get_future();
    EXPECT_TRUE(thread_.PostToCore([answer, read](CWWindowCore& core) {
      answer->set_value(read(dynamic_cast<CWPlotSAWndwAlt&>(core)));
    }));
    // Blocks until the core answers and pumps no events meanwhile; called on the core's own thread
    // it would never return.
    return future.get();
  }
  int TracePoints() {
    return Read<int>([](CWPlotSAWndwAlt& window) { return window.GetDataset(1).GetNumPoints(); });
  }

  RecordingWindowPort mainWindow_;
  CWWindowThread thread_{GetWindowTableEntry(WindowId::InputSpectrum), MakeWindowCore};
  QMdiArea area_;
  std::unique_ptr<CWPlot2DToolWidget> widget_;
};

TEST_F(SpectrumWindowWidget, AcceptedFrequencyCountGivesAFrameOfThatTrace) {
  ASSERT_EQ(TracePoints(), 501);
  // Holding this snapshot keeps the first picture alive, so finding the same one later means that
  // no new frame was published.
  const CJSnapshot<QImage> before = thread_.GetViewPort().Latest().frame;
  bool cancelled = false;
  // Registered before the menu item runs, since nothing else would answer the modal dialog. Cancel
  // must leave both the 501 points and the frame as they were.
  WhenSpectrumDialogOpens([&](QWidget&) { cancelled = true; }, "Cancel");
  widget_->RunMenuItem(SA_CMD_SPECTRUM_SETTINGS);
  ASSERT_TRUE(PumpUntil([&] { return cancelled; }));
  EXPECT_EQ(TracePoints(), 501);
  EXPECT_EQ(thread_.GetViewPort().Latest().frame, before);

  WhenSpectrumDialogOpens(
      [](QWidget& dialog) {
        for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
          // The field is recognised by its current text, 501, instead of its position, so the
          // other fields keep their values.
          if (edit->text() != "501") continue;
          edit->selectAll();
          QTest::keyClicks(edit, "2001");
        }
      },
      "Accept");
  widget_->RunMenuItem(SA_CMD_SPECTRUM_SETTINGS);
  // The accepted count goes to the core, which recomputes the trace; the wait ends when it has
  // 2001 points instead of 501.
  ASSERT_TRUE(PumpUntil([&] { return TracePoints() == 2001; }));
  EXPECT_NE(thread_.GetViewPort().Latest().frame, before);
}

TEST_F(SpectrumWindowWidget, PowerInBandSwitchesOnAndArrowKeysMoveTheMarker) {
  // The first checkbox of this dialog is the one that switches the measurement on.
  WhenSpectrumDialogOpens([](QWidget& dialog) { dialog.findChildren<QCheckBox*>().front()->click(); }, "Accept");
  widget_->RunMenuItem(SA_CMD_POWER_IN_BAND);
  ASSERT_TRUE(PumpUntil([&] { return Read<bool>([](CWPlotSAWndwAlt& window) { return window.IsPiBOn(); }); }));
  EXPECT_EQ(Read<int>([](CWPlotSAWndwAlt& window) { return window.margins.bottom; }), 76);

  widget_->RunCommand(PLOT_CMD_MARKER_ON_OFF);
  ASSERT_TRUE(PumpUntil([&] { return Read<bool>([](CWPlotSAWndwAlt& window) { return window.markerOn; }); }));
  // Read only after the marker is on, so the comparison starts from where the core has it at that
  // time.
  const double start = Read<double>([](CWPlotSAWndwAlt& window) { return window.markerX; });
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  QApplication::sendEvent(&widget_->GetFrameView(), &right);
  // Asks only that the marker moved right, without fixing the step, which depends on the trace.
  ASSERT_TRUE(PumpUntil([&] { return Read<double>([](CWPlotSAWndwAlt& window) { return window.markerX; }) > start; }));
}

TEST_F(SpectrumWindowWidget, ACPRSheetAcceptedWithTheFirstSetActiveMeasuresIt) {
  bool cancelled = false;
  // Ticks a box before cancelling, so the check that the measurement is still off shows that an
  // edit made in the sheet is dropped.
  WhenSpectrumDialogOpens(
      [&](QWidget& sheet) {
        sheet.findChildren<QCheckBox*>().front()->click();
        cancelled = true;
      },
      "Cancel");
  widget_->RunMenuItem(SA_CMD_ACPR);
  // Also waits until no modal dialog is left: the timer started next takes whichever modal widget
  // is active and could otherwise pick the cancelled sheet.
  ASSERT_TRUE(PumpUntil([&] { return cancelled && QApplication::activeModalWidget() == nullptr; }));
  EXPECT_FALSE(Read<bool>([](CWPlotSAWndwAlt& window) { return window.IsACPROn(); }));

  WhenSpectrumDialogOpens(
      [](QWidget& sheet) {
        auto& acpr = dynamic_cast<CWACPRSheet&>(sheet);
        acpr.Tabs()->widget(0)->findChildren<QCheckBox*>().front()->click();  // "Active" of "Band 1"
        // The button is found by its standard role because Qt takes its caption from the platform
        // and the language. This click accepts the sheet, so no caption is passed as the button to
        // press.
        acpr.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
      },
      {});
  widget_->RunMenuItem(SA_CMD_ACPR);
  ASSERT_TRUE(PumpUntil([&] { return Read<bool>([](CWPlotSAWndwAlt& window) { return window.IsACPROn(); }); }));
  EXPECT_EQ(Read<int>([](CWPlotSAWndwAlt& window) { return window.blocks.GetCount(); }), 3);
  // Item 0 is the band whose box was ticked on the first tab, so a valid entry shows that this
  // choice reached the core's own list.
  EXPECT_TRUE(Read<bool>([](CWPlotSAWndwAlt& window) { return window.GetACPRBandsList().GetItem(0).valid; }));
}

}  // namespace
