#pragma once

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
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/windows/WidgetTestSupport.h"
#include "core/CJCArrayTD.h"
#include "plots/CWWindowThread.h"
#include "plots/WindowCores.h"
#include "support/RecordingWindowPort.h"
#include "support/TempFolder.h"

// A spectrogram or persistence widget over its core on its thread, offscreen: shown with a block of
// samples and its toolbar up, a save chooser answering "<stem>.png" in a temporary folder, and the
// flows that both windows share (toolbar, save, print, settings dialog) as checks.
template <class Widget, class Core>
class SpectrumImageWidgetFixture : public ::testing::Test {
 protected:
  SpectrumImageWidgetFixture(WindowId window, const std::string& fileStem)
      : fileStem_(fileStem),
        chooser_(CJChosenFile{(folder_.Path() / fileStem).string(), static_cast<int>(CWImageFormat::Png)}),
        thread_(GetWindowTableEntry(window), MakeWindowCore) {
    area_.resize(900, 700);
    area_.show();
    thread_.Start(mainWindow_);
    widget_ = std::make_unique<Widget>(thread_, area_);
    widget_->SetFileChooser(&chooser_);
    thread_.SetParam(true, SPGM_PARAM_VISIBLE);
    thread_.SetParam(Block(), SPGM_PARAM_DATA);
    EXPECT_TRUE(PumpUntil([&] {
      const CJSnapshot<CWPlotToolView>& tool = widget_->GetShownTool();
      return !widget_->isHidden() && widget_->GetToolBar().isVisible() && tool && tool->plotArea.Width() > 0;
    }));
  }
  ~SpectrumImageWidgetFixture() override {
    widget_.reset();
    thread_.Shutdown();
  }

  // A value of the core, read on its thread.
  template <class T>
  T Ask(std::function<T(Core&)> ask) {
    auto answer = std::make_shared<std::promise<T>>();
    std::future<T> value = answer->get_future();
    thread_.PostToCore([answer, ask](CWWindowCore& core) { answer->set_value(ask(dynamic_cast<Core&>(core))); });
    return value.get();
  }

  // The toolbar's buttons, separators left out, each with an icon, checked as a tool runs.
  void ExpectToolbar(const std::vector<std::string>& tooltips, const std::vector<bool>& checked) {
    std::vector<std::string> shownTips;
    std::vector<bool> shownChecks;
    for (QAction* action : widget_->GetToolBar().actions()) {
      if (action->isSeparator()) continue;
      shownTips.push_back(action->toolTip().toStdString());
      shownChecks.push_back(action->isChecked());
      EXPECT_FALSE(action->icon().isNull()) << shownTips.back();
    }
    EXPECT_EQ(shownTips, tooltips);
    EXPECT_EQ(shownChecks, checked);
  }

  // The save command offers the name and format, and writes the core's export image as the answered
  // "<stem>.png".
  void ExpectSaveWritesThePicture(int command, const std::string& offeredName, CWImageFormat offeredFormat) {
    widget_->RunMenuItem(command);
    EXPECT_EQ(chooser_.asked.initialName, offeredName);
    EXPECT_EQ(chooser_.asked.filterIndex, static_cast<int>(offeredFormat));
    const std::filesystem::path saved = folder_.Path() / (fileStem_ + ".png");
    ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(saved) && std::filesystem::file_size(saved) > 0; }));
    const int width = Ask<int>([](Core& core) { return core.GetExportWidth(); });
    ASSERT_TRUE(PumpUntil([&] { return QImage(QString::fromStdString(saved.string())).width() == width; }));
  }

  // The print command puts one page into a PDF whose title is the given one.
  void ExpectPrintGivesOnePage(int command, const std::string& title) {
    const std::filesystem::path pdf = folder_.Path() / (fileStem_ + ".pdf");
    widget_->SetPrinterChooser([&](QWidget&) -> std::unique_ptr<QPrinter> {
      auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(QString::fromStdString(pdf.string()));
      return printer;
    });
    widget_->RunMenuItem(command);
    ASSERT_TRUE(PumpUntil([&] { return ReadIfPresent(pdf).find("%%EOF") != std::string::npos; }));
    const std::string printed = ReadIfPresent(pdf);
    EXPECT_NE(printed.find("/Count 1"), std::string::npos);
    std::string utf16Title;
    for (const char c : title) utf16Title += std::string{'\0', c};
    EXPECT_NE(printed.find(utf16Title), std::string::npos);
  }

  // Opens the settings dialog by open, which picks the choice in its combo box of the given index and
  // accepts; true once the core holds the choice (read by valueOf).
  template <class Dialog>
  bool AcceptedChoiceReachesTheCore(const std::function<void()>& open, int comboIndex, int choice,
                                    std::function<int(Core&)> valueOf) {
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
      auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      answer.stop();
      QComboBox* combo = dialog->template findChildren<QComboBox*>()[comboIndex];
      combo->setCurrentIndex(choice);
      emit combo->activated(choice);
      for (QPushButton* button : dialog->template findChildren<QPushButton*>()) {
        if (button->text() == "Accept") button->click();
      }
    });
    answer.start();
    open();
    return PumpUntil([&] { return Ask<int>(valueOf) == choice; });
  }

  TempFolder folder_;
  std::string fileStem_;
  AnsweringChooser chooser_;
  RecordingWindowPort mainWindow_;
  QMdiArea area_;
  CWWindowThread thread_;
  std::unique_ptr<Widget> widget_;

 private:
  // A flat block of 4000 samples at 1 MHz.
  static CJSnapshot<CJCArrayTD> Block() {
    std::vector<CJComplex> points(4000, CJComplex(0.1F, 0.0F));
    auto block = std::make_unique<CJCArrayTD>();
    block->Set(points.data(), static_cast<int>(points.size()), 1e6, 0.0);
    return MakeSnapshot(std::move(block));
  }
  static std::string ReadIfPresent(const std::filesystem::path& file) {
    return std::filesystem::exists(file) ? TempFolder::Read(file) : std::string();
  }
};
