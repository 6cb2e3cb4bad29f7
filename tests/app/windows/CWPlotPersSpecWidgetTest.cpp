// The "Input Persistence Spectrum" widget over its core on its thread, offscreen: the toolbar, and
// the save, print and settings flows reaching the core and the files.
#include "app/windows/CWPlotPersSpecWidget.h"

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

#include "app/dialogs/CWPlotPersSpecDlg.h"
#include "app/windows/WidgetTestSupport.h"
#include "core/CJCArrayTD.h"
#include "plots/CWPlotPersSpecWndw.h"
#include "plots/CWWindowThread.h"
#include "plots/WindowCores.h"
#include "support/RecordingWindowPort.h"
#include "support/TempFolder.h"

namespace {

CJSnapshot<CJCArrayTD> PersWidgetBlock() {
  std::vector<CJComplex> points(4000, CJComplex(0.1F, 0.0F));
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(points.data(), static_cast<int>(points.size()), 1e6, 0.0);
  return MakeSnapshot(std::move(block));
}

std::string ReadPersFile(const std::filesystem::path& file) {
  return std::filesystem::exists(file) ? TempFolder::Read(file) : std::string();
}

class CWPlotPersSpecWidgetTest : public ::testing::Test {
 protected:
  CWPlotPersSpecWidgetTest() : thread_(GetWindowTableEntry(WindowId::InputPersistenceSpectrum), MakeWindowCore) {
    area_.resize(900, 700);
    area_.show();
    thread_.Start(mainWindow_);
    widget_ = std::make_unique<CWPlotPersSpecWidget>(thread_, area_);
    widget_->SetFileChooser(&chooser_);
    thread_.SetParam(true, SPGM_PARAM_VISIBLE);
    thread_.SetParam(PersWidgetBlock(), SPGM_PARAM_DATA);
    EXPECT_TRUE(PumpUntil([&] {
      const CJSnapshot<CWPlotToolView>& tool = widget_->GetShownTool();
      return !widget_->isHidden() && widget_->GetToolBar().isVisible() && tool && tool->plotArea.Width() > 0;
    }));
  }
  ~CWPlotPersSpecWidgetTest() override {
    widget_.reset();
    thread_.Shutdown();
  }
  template <class T>
  T AskPers(std::function<T(CWPlotPersSpecWndw&)> ask) {
    auto answer = std::make_shared<std::promise<T>>();
    std::future<T> value = answer->get_future();
    thread_.PostToCore(
        [answer, ask](CWWindowCore& core) { answer->set_value(ask(dynamic_cast<CWPlotPersSpecWndw&>(core))); });
    return value.get();
  }

  TempFolder folder_;
  AnsweringChooser chooser_{CJChosenFile{(folder_.Path() / "pers").string(), static_cast<int>(CWImageFormat::Png)}};
  RecordingWindowPort mainWindow_;
  QMdiArea area_;
  CWWindowThread thread_;
  std::unique_ptr<CWPlotPersSpecWidget> widget_;
};

}  // namespace

TEST_F(CWPlotPersSpecWidgetTest, ToolbarShowsTheThreeToolsWithLocationChecked) {
  std::vector<std::string> tooltips;
  std::vector<bool> checked;
  for (QAction* action : widget_->GetToolBar().actions()) {
    if (action->isSeparator()) continue;
    tooltips.push_back(action->toolTip().toStdString());
    checked.push_back(action->isChecked());
    EXPECT_FALSE(action->icon().isNull()) << tooltips.back();
  }
  EXPECT_EQ(tooltips, (std::vector<std::string>{"Location Tool", "Vertical Axis Zoom Tool", "Axes Limits..."}));
  EXPECT_EQ(checked, (std::vector<bool>{true, false, false}));
  widget_->RunCommand(PERS_CMD_VERT_ZOOM_TOOL);
  EXPECT_TRUE(PumpUntil([&] { return widget_->GetShownTool()->toolMode == PLOT_TOOL_VERT_ZOOM; }));
}

TEST_F(CWPlotPersSpecWidgetTest, SaveOffersAPngNameAndWritesThePicture) {
  widget_->RunMenuItem(PERS_CMD_SAVE_IMAGE);
  EXPECT_EQ(chooser_.asked.initialName, "Persistence spectrum.png");
  EXPECT_EQ(chooser_.asked.filterIndex, static_cast<int>(CWImageFormat::Png));
  const std::filesystem::path saved = folder_.Path() / "pers.png";
  ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(saved) && std::filesystem::file_size(saved) > 0; }));
  const int width = AskPers<int>([](CWPlotPersSpecWndw& core) { return core.GetExportWidth(); });
  ASSERT_TRUE(PumpUntil([&] { return QImage(QString::fromStdString(saved.string())).width() == width; }));
}

TEST_F(CWPlotPersSpecWidgetTest, PrintGivesOnePageNamedPersistenceSpectrum) {
  const std::filesystem::path pdf = folder_.Path() / "pers.pdf";
  widget_->SetPrinterChooser([&](QWidget&) -> std::unique_ptr<QPrinter> {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(pdf.string()));
    return printer;
  });
  widget_->RunMenuItem(PERS_CMD_PRINT_IMAGE);
  ASSERT_TRUE(PumpUntil([&] { return ReadPersFile(pdf).find("%%EOF") != std::string::npos; }));
  const std::string printed = ReadPersFile(pdf);
  EXPECT_NE(printed.find("/Count 1"), std::string::npos);
  std::string title;
  for (const char c : std::string("Persistence Spectrum")) title += std::string{'\0', c};
  EXPECT_NE(printed.find(title), std::string::npos);
}

TEST_F(CWPlotPersSpecWidgetTest, AxesLimitsOpensTheDialogAndSendsTheAcceptedType) {
  QTimer answer;
  answer.setInterval(5);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* dialog = dynamic_cast<CWPlotPersSpecDlg*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    answer.stop();
    QComboBox* types = dialog->findChildren<QComboBox*>()[0];
    types->setCurrentIndex(3);
    emit types->activated(3);
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
      if (button->text() == "Accept") button->click();
    }
  });
  answer.start();
  widget_->RunCommand(PERS_CMD_AXES_LIMITS);
  EXPECT_TRUE(PumpUntil([&] {
    return AskPers<int>([](CWPlotPersSpecWndw& core) { return core.GetDialogValues().persistenceType; }) == 3;
  }));
}
