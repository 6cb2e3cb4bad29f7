// The spectrum window's dialogs run from the GUI thread against a running window thread: an accepted
// "Spectrum Analyzer" with 2001 frequencies gives a frame of a 2001-point trace, a cancelled dialog
// changes nothing, and "Power in A Band" switches the measurement on.
#include "app/windows/CWSpectrumWindowDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <memory>
#include <numbers>
#include <vector>

#include "core/CJCArrayTD.h"
#include "plots/CWPlotSAWndwAlt.h"
#include "plots/CWWindowThread.h"
#include "plots/WindowCores.h"
#include "support/RecordingWindowPort.h"

namespace {

// What read returns from the spectrum window, read on its thread.
template <class T>
T ReadSpectrumWindow(CWWindowThread& thread, std::function<T(CWPlotSAWndwAlt&)> read) {
  auto answer = std::make_shared<std::promise<T>>();
  std::future<T> future = answer->get_future();
  EXPECT_TRUE(thread.PostToCore([answer, read](CWWindowCore& core) {
    answer->set_value(read(dynamic_cast<CWPlotSAWndwAlt&>(core)));
  }));
  return future.get();
}

// Once the modal dialog is up: act on it, then press the button named.
void WhenDialogOpens(std::function<void(QWidget&)> act, const QString& button) {
  QTimer::singleShot(0, [act, button] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    act(*dialog);
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
      if (b->text() == button) b->click();
    }
  });
}

class SpectrumWindowDialogs : public ::testing::Test {
 protected:
  SpectrumWindowDialogs() {
    thread_.Start(mainWindow_);
    auto block = std::make_shared<CJCArrayTD>();
    std::vector<CJComplex> tone(20000);
    for (std::size_t i = 0; i < tone.size(); ++i) {
      const double phase = 2.0 * std::numbers::pi * 0.1 * static_cast<double>(i);
      tone[i] = {static_cast<float>(std::cos(phase)), static_cast<float>(std::sin(phase))};
    }
    block->Set(tone.data(), static_cast<int>(tone.size()), 10e6, 0.0);
    ReadSpectrumWindow<int>(thread_, [block](CWPlotSAWndwAlt& window) {
      window.SetData(block.get());
      window.ComputeSpectrum();
      window.DrawPlot();
      return 0;
    });
  }
  ~SpectrumWindowDialogs() override { thread_.Shutdown(); }

  int TracePoints() {
    return ReadSpectrumWindow<int>(thread_,
                                   [](CWPlotSAWndwAlt& window) { return window.GetDataset(1).GetNumPoints(); });
  }

  RecordingWindowPort mainWindow_;
  CWWindowThread thread_{GetWindowTableEntry(WindowId::InputSpectrum), MakeWindowCore};
};

TEST_F(SpectrumWindowDialogs, AcceptedFrequencyCountGivesAFrameOfThatTrace) {
  ASSERT_EQ(TracePoints(), 501);
  const CJSnapshot<QImage> before = thread_.GetViewPort().Latest().frame;
  WhenDialogOpens([](QWidget&) {}, "Cancel");
  EXPECT_TRUE(CWSpectrumWindowDialogs::Run(thread_, SA_CMD_SPECTRUM_SETTINGS, nullptr));
  EXPECT_EQ(TracePoints(), 501);
  EXPECT_EQ(thread_.GetViewPort().Latest().frame, before);

  WhenDialogOpens(
      [](QWidget& dialog) {
        for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
          if (edit->text() == "501") {
            edit->setText("2001");
            emit edit->textEdited("2001");
          }
        }
      },
      "Accept");
  EXPECT_TRUE(CWSpectrumWindowDialogs::Run(thread_, SA_CMD_SPECTRUM_SETTINGS, nullptr));
  EXPECT_EQ(TracePoints(), 2001);
  EXPECT_NE(thread_.GetViewPort().Latest().frame, before);
  EXPECT_FALSE(CWSpectrumWindowDialogs::Run(thread_, SA_CMD_RESET_AVERAGING, nullptr));
}

TEST_F(SpectrumWindowDialogs, AcceptedPowerInBandSwitchesTheMeasurementOn) {
  WhenDialogOpens([](QWidget& dialog) { dialog.findChildren<QCheckBox*>().front()->click(); }, "Accept");
  EXPECT_TRUE(CWSpectrumWindowDialogs::Run(thread_, SA_CMD_POWER_IN_BAND, nullptr));
  EXPECT_TRUE(ReadSpectrumWindow<bool>(thread_, [](CWPlotSAWndwAlt& window) { return window.IsPiBOn(); }));
  EXPECT_EQ(ReadSpectrumWindow<int>(thread_, [](CWPlotSAWndwAlt& window) { return window.margins.bottom; }), 76);
}

}  // namespace
