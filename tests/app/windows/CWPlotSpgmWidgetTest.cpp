// The "Input Spectrogram" widget over its core on its thread, offscreen: the toolbar follows the core,
// and the save, print and settings flows reach the core and the files.
#include "app/windows/CWPlotSpgmWidget.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QMdiArea>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/CWPlotSpgmDlg.h"
#include "app/windows/CWFrameView.h"
#include "app/windows/WidgetTestSupport.h"
#include "core/CJCArrayTD.h"
#include "plots/CWPlotSpgmWndw.h"
#include "plots/CWWindowThread.h"
#include "plots/WindowCores.h"
#include "support/RecordingWindowPort.h"
#include "support/TempFolder.h"

namespace {

CJSnapshot<CJCArrayTD> SpgmWidgetBlock() {
  std::vector<CJComplex> points(4000, CJComplex(0.1F, 0.0F));
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(points.data(), static_cast<int>(points.size()), 1e6, 0.0);
  return MakeSnapshot(std::move(block));
}

std::string ReadSpgmFile(const std::filesystem::path& file) {
  return std::filesystem::exists(file) ? TempFolder::Read(file) : std::string();
}

class CWPlotSpgmWidgetTest : public ::testing::Test {
 protected:
  CWPlotSpgmWidgetTest() : thread_(GetWindowTableEntry(WindowId::InputSpectrogram), MakeWindowCore) {
    area_.resize(900, 700);
    area_.show();
    thread_.Start(mainWindow_);
    widget_ = std::make_unique<CWPlotSpgmWidget>(thread_, area_);
    widget_->SetFileChooser(&chooser_);
    thread_.SetParam(true, SPGM_PARAM_VISIBLE);
    thread_.SetParam(SpgmWidgetBlock(), SPGM_PARAM_DATA);
    EXPECT_TRUE(PumpUntil([&] {
      const CJSnapshot<CWPlotToolView>& tool = widget_->GetShownTool();
      return !widget_->isHidden() && widget_->GetToolBar().isVisible() && tool && tool->plotArea.Width() > 0;
    }));
  }
  ~CWPlotSpgmWidgetTest() override {
    widget_.reset();
    thread_.Shutdown();
  }
  // A value of the core, read on its thread.
  template <class T>
  T AskSpgm(std::function<T(CWPlotSpgmWndw&)> ask) {
    auto answer = std::make_shared<std::promise<T>>();
    std::future<T> value = answer->get_future();
    thread_.PostToCore([answer, ask](CWWindowCore& core) { answer->set_value(ask(dynamic_cast<CWPlotSpgmWndw&>(core))); });
    return value.get();
  }

  TempFolder folder_;
  AnsweringChooser chooser_{CJChosenFile{(folder_.Path() / "spgm").string(), static_cast<int>(CWImageFormat::Png)}};
  RecordingWindowPort mainWindow_;
  QMdiArea area_;
  CWWindowThread thread_;
  std::unique_ptr<CWPlotSpgmWidget> widget_;
};

TEST_F(CWPlotSpgmWidgetTest, ToolbarShowsTheSpectrogramToolsWithTheValueToolChecked) {
  std::vector<std::string> tooltips;
  std::vector<bool> checked;
  for (QAction* action : widget_->GetToolBar().actions()) {
    if (action->isSeparator()) continue;
    tooltips.push_back(action->toolTip().toStdString());
    checked.push_back(action->isChecked());
    EXPECT_FALSE(action->icon().isNull()) << tooltips.back();
  }
  EXPECT_EQ(tooltips, (std::vector<std::string>{"Value Tool", "Time Axis Zoom Tool", "Frequency Axis Zoom Tool",
                                                "Both Axes Zoom Tool", "Auto Limits"}));
  EXPECT_EQ(checked, (std::vector<bool>{true, false, false, false, false}));
  widget_->RunCommand(SPGM_CMD_BOTH_ZOOM_TOOL);
  EXPECT_TRUE(PumpUntil([&] { return widget_->GetShownTool()->toolMode == PLOT_TOOL_BOTH_ZOOM; }));
}

TEST_F(CWPlotSpgmWidgetTest, SaveOffersAJpegNameAndWritesThePicture) {
  widget_->RunMenuItem(SPGM_CMD_SAVE_IMAGE);
  EXPECT_EQ(chooser_.asked.initialName, "Spectrogram.jpg");
  EXPECT_EQ(chooser_.asked.filterIndex, static_cast<int>(CWImageFormat::Jpeg));
  const std::filesystem::path saved = folder_.Path() / "spgm.png";
  ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(saved) && std::filesystem::file_size(saved) > 0; }));
  const int width = AskSpgm<int>([](CWPlotSpgmWndw& core) { return core.GetExportWidth(); });
  ASSERT_TRUE(PumpUntil([&] { return QImage(QString::fromStdString(saved.string())).width() == width; }));
}

TEST_F(CWPlotSpgmWidgetTest, PrintGivesOnePageNamedSpectrogram) {
  const std::filesystem::path pdf = folder_.Path() / "spgm.pdf";
  widget_->SetPrinterChooser([&](QWidget&) -> std::unique_ptr<QPrinter> {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(pdf.string()));
    return printer;
  });
  widget_->RunMenuItem(SPGM_CMD_PRINT_IMAGE);
  ASSERT_TRUE(PumpUntil([&] { return ReadSpgmFile(pdf).find("%%EOF") != std::string::npos; }));
  const std::string printed = ReadSpgmFile(pdf);
  EXPECT_NE(printed.find("/Count 1"), std::string::npos);
  std::string title;
  for (const char c : std::string("Spectrogram")) title += std::string{'\0', c};
  EXPECT_NE(printed.find(title), std::string::npos);
}

TEST_F(CWPlotSpgmWidgetTest, SettingsDialogSendsAnAcceptedColourMap) {
  QTimer answer;
  answer.setInterval(5);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* dialog = dynamic_cast<CWPlotSpgmDlg*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    answer.stop();
    QComboBox* colors = dialog->findChildren<QComboBox*>()[2];
    colors->setCurrentIndex(1);
    emit colors->activated(1);
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
      if (button->text() == "Accept") button->click();
    }
  });
  answer.start();
  widget_->RunMenuItem(SPGM_CMD_SETTINGS);
  EXPECT_TRUE(PumpUntil([&] {
    return AskSpgm<int>([](CWPlotSpgmWndw& core) { return core.GetDialogValues().colorMapType; }) == 1;
  }));
}

}  // namespace
