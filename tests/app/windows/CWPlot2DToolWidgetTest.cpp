// The x-y plot window's widget over the "Constellation" core on its thread, offscreen: the toolbar and
// cursors follow the core, drags and the location tool show their overlays without a new frame, and
// the copy, save, print and axes-limits flows reach the core and the files.
#include "app/windows/CWPlot2DToolWidget.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMimeData>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/CWPlot2DLimitsDlg.h"
#include "app/windows/CWFrameView.h"
#include "app/windows/WidgetTestSupport.h"
#include "core/CJCArray.h"
#include "plots/CWPlot2DToolWndw.h"
#include "plots/CWPlotPrinter.h"
#include "plots/CWWindowThread.h"
#include "plots/WindowCores.h"
#include "support/RecordingWindowPort.h"
#include "support/TempFolder.h"

namespace {

// Four points at the corners of a square, one in each quadrant; their 0.7 is also what the saved
// data file is searched for.
CJSnapshot<CJCArray> SquareSymbols() {
  const std::vector<CJComplex> points{{0.7F, 0.7F}, {-0.7F, 0.7F}, {-0.7F, -0.7F}, {0.7F, -0.7F}};
  auto symbols = std::make_unique<CJCArray>();
  symbols->Set(points.data(), static_cast<int>(points.size()));
  return MakeSnapshot(std::move(symbols));
}

// A missing file reads as empty, so a wait can poll this before the file has been written.
std::string ReadFile(const std::filesystem::path& file) {
  return std::filesystem::exists(file) ? TempFolder::Read(file) : std::string();
}

class CWPlot2DToolWidgetTest : public ::testing::Test {
 protected:
  // Installs the cancelling chooser, then shows the window and gives it data. The wait uses EXPECT
  // because a fatal assertion cannot return from a constructor.
  CWPlot2DToolWidgetTest() : thread_(GetWindowTableEntry(WindowId::Constellation), MakeWindowCore) {
    area_.resize(900, 700);
    area_.show();
    thread_.Start(mainWindow_);
    widget_ = std::make_unique<CWPlot2DToolWidget>(thread_, area_);
    widget_->SetFileChooser(&chooser_);
    thread_.SetParam(true, CONST_PARAM_VISIBLE);
    thread_.SetParam(SquareSymbols(), CONST_PARAM_DATA);
    // Showing the toolbar changes the view's size, so the frame has to match the view with the
    // toolbar in place. The plot area must be known too, since the tests aim the mouse by it.
    EXPECT_TRUE(PumpUntil([&] {
      const CWFrameView& view = View();
      return !widget_->isHidden() && widget_->GetToolBar().isVisible() && view.GetFrame() &&
             view.GetFrame()->size() == view.size() && Tool().plotArea.Width() > 0;
    }));
  }
  ~CWPlot2DToolWidgetTest() override {
    // The widget refers to the thread and to the area, so it is destroyed before the thread stops
    // and before the members go.
    widget_.reset();
    thread_.Shutdown();
  }

  CWFrameView& View() const { return widget_->GetFrameView(); }
  // What the widget shows, which follows the core's publications.
  CWPlotToolView Tool() const {
    // Returns a copy, or a default view while nothing has been published. Waits must call this
    // again on each pass, as a copy taken earlier does not change.
    const CJSnapshot<CWPlotToolView>& tool = widget_->GetShownTool();
    return tool ? *tool : CWPlotToolView{};
  }
  // The buttons of the toolbar, separators left out.
  std::vector<QAction*> Buttons() const {
    std::vector<QAction*> buttons;
    for (QAction* action : widget_->GetToolBar().actions()) {
      if (!action->isSeparator()) buttons.push_back(action);
    }
    return buttons;
  }
  // The core knows its buttons by command id and the toolbar's actions are found by tooltip, so
  // the tooltip joins the two and must be unique. Null means that no shown button has this
  // command.
  QAction* Button(int command) {
    for (const CWToolButton& button : Tool().buttons) {
      if (button.id != command) continue;
      for (QAction* action : Buttons()) {
        if (action->toolTip().toStdString() == button.tooltip) return action;
      }
    }
    return nullptr;
  }
  // The core's limits, read on its thread.
  CJAxesLimits Limits() {
    // std::promise is move-only; sharing it keeps the lambda copyable and keeps the promise alive
    // until the core has set the value, whichever side finishes first.
    auto answer = std::make_shared<std::promise<CJAxesLimits>>();
    std::future<CJAxesLimits> limits = answer->get_future();
    thread_.PostToCore([answer](CWWindowCore& core) {
      answer->set_value(dynamic_cast<CWPlot2DToolWndw&>(core).GetAxesLimits());
    });
    // Blocks without running Qt events, so the core has to be able to answer without help from
    // this thread.
    return limits.get();
  }
  // held is the button state after the event: the left button for a press or a drag, none for a
  // release. A move names no button as its cause, as Qt expects. The event is handled before this
  // returns, with no pumping.
  void Mouse(QEvent::Type type, CWPoint at, Qt::MouseButtons held) {
    const QPointF point(at.x, at.y);
    QMouseEvent event(type, point, View().mapToGlobal(point), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      held, Qt::NoModifier);
    QApplication::sendEvent(&View(), &event);
  }
  // Returns once the toolbar shows the tool as checked, so the mouse events that follow meet the
  // new tool. The command must be one of the shown buttons.
  void UseTool(int command) {
    widget_->RunCommand(command);
    ASSERT_TRUE(PumpUntil([&] { return Button(command)->isChecked(); }));
  }
  CWPoint PlotCentre() {
    const CJRect area = Tool().plotArea;
    return {(area.left + area.right) / 2, (area.top + area.bottom) / 2};
  }

  TempFolder folder_;
  // Answers each dialog as cancelled unless a test installs a chooser of its own.
  AnsweringChooser chooser_{std::nullopt};
  RecordingWindowPort mainWindow_;
  QMdiArea area_;
  CWWindowThread thread_;
  std::unique_ptr<CWPlot2DToolWidget> widget_;
};

TEST_F(CWPlot2DToolWidgetTest, ToolbarShowsTheCoresButtonsChecksAndHiding) {
  const std::vector<std::string> tooltips{"Location Tool",          "Vertical Axis Zoom Tool",
                                          "Horizontal Axis Zoom Tool", "Both Axes Zoom Tool",
                                          "Axes Limits...",         "Lock Vertical Axis Scale",
                                          "Lock Horizontal Axis Scale", "Marker On/Off",
                                          "Place Marker"};
  const std::vector<QAction*> buttons = Buttons();
  // Fatal, because the loop below indexes both lists together.
  ASSERT_EQ(buttons.size(), tooltips.size());
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    EXPECT_EQ(buttons[i]->toolTip().toStdString(), tooltips[i]);
    EXPECT_FALSE(buttons[i]->icon().isNull()) << tooltips[i];
    // The constellation has no marker.
    EXPECT_EQ(buttons[i]->isEnabled(), i < 7) << tooltips[i];
  }
  EXPECT_TRUE(Button(PLOT_CMD_LOCATION_TOOL)->isChecked());
  // The constellation's axes start fixed, so both locks show checked.
  EXPECT_TRUE(Button(PLOT_CMD_LOCK_VERT_AXIS)->isChecked());

  Button(PLOT_CMD_BOTH_ZOOM_TOOL)->trigger();
  ASSERT_TRUE(PumpUntil([&] { return Tool().toolMode == PLOT_TOOL_BOTH_ZOOM; }));
  // The shown tool mode and the actions' checks are waited for separately, and the old tool must
  // also have lost its check.
  ASSERT_TRUE(PumpUntil([&] {
    return Button(PLOT_CMD_BOTH_ZOOM_TOOL)->isChecked() && !Button(PLOT_CMD_LOCATION_TOOL)->isChecked();
  }));
  // A click on a checked button toggles nothing the core did not.
  Button(PLOT_CMD_BOTH_ZOOM_TOOL)->trigger();
  // Checked without pumping: trigger() flips a checkable action, so the check must already be back
  // when it returns.
  EXPECT_TRUE(Button(PLOT_CMD_BOTH_ZOOM_TOOL)->isChecked());

  // Cursors: the zoom tool's inside the plot area, the arrow outside it.
  Mouse(QEvent::MouseMove, PlotCentre(), Qt::NoButton);
  // No wait here either: the cursor has to be set while the move event is being handled.
  EXPECT_EQ(View().cursor().shape(), Qt::BitmapCursor);
  Mouse(QEvent::MouseMove, CWPoint{1, 1}, Qt::NoButton);
  EXPECT_EQ(View().cursor().shape(), Qt::ArrowCursor);

  // "Show/Hide Toolbar": the image takes the toolbar's room.
  const int width = View().width();
  widget_->RunMenuItem(PLOT_CMD_SHOW_HIDE_TOOLBAR);
  ASSERT_TRUE(PumpUntil([&] {
    // Besides the wider view, a frame of the new width must arrive, so the core has drawn for the
    // room gained.
    return !widget_->GetToolBar().isVisible() && View().width() > width && View().GetFrame()->width() == View().width();
  }));
}

TEST_F(CWPlot2DToolWidgetTest, ZoomDragShowsAnInvertedBandOverTheSameFrameAndZoomsOnRelease) {
  UseTool(PLOT_CMD_BOTH_ZOOM_TOOL);
  const CJSnapshot<QImage> before = View().GetFrame();
  const CWPoint start = PlotCentre();
  const CWPoint end{start.x + 60, start.y + 40};
  Mouse(QEvent::MouseButtonPress, start, Qt::LeftButton);
  Mouse(QEvent::MouseMove, end, Qt::LeftButton);
  // Right and bottom lie one past the last pixel, so a drag of 60 by 40 gives a band of 61 by 41
  // pixels that includes both ends.
  const CJRect expected{start.x, start.y, end.x + 1, end.y + 1};
  ASSERT_TRUE(PumpUntil([&] { return Tool().dragBand == expected; }));
  EXPECT_EQ(View().GetFrame(), before);

  const QImage shown = View().grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The mask drops the alpha byte, leaving the colour alone to be compared; XOR with 0xFFFFFF
  // inverts it, so white becomes black.
  const QRgb corner = before->pixel(start.x, start.y) & 0xFFFFFFU;
  EXPECT_EQ(shown.pixel(start.x, start.y) & 0xFFFFFFU, corner ^ 0xFFFFFFU);
  EXPECT_EQ(shown.pixel(end.x, end.y) & 0xFFFFFFU, (before->pixel(end.x, end.y) & 0xFFFFFFU) ^ 0xFFFFFFU);
  const CWPoint inside{start.x + 20, start.y + 20};
  // A point 20 pixels in from the corner keeps its colour: only the outline of the band is
  // inverted, not its inside.
  EXPECT_EQ(shown.pixel(inside.x, inside.y), before->pixel(inside.x, inside.y));

  Mouse(QEvent::MouseButtonRelease, end, Qt::NoButton);
  // The release has two effects, the band going and a new frame coming, and the limits are read
  // only after both.
  ASSERT_TRUE(PumpUntil([&] { return !Tool().dragBand && View().GetFrame() != before; }));
  const CJAxesLimits zoomed = Limits();
  // The view started at -1.5 to 1.5, so limits strictly inside show that the drag narrowed the
  // axis.
  EXPECT_GT(zoomed.xMin, -1.5);
  EXPECT_LT(zoomed.xMax, 1.5);
  EXPECT_FALSE(zoomed.xAuto || zoomed.yAuto);
}

TEST_F(CWPlot2DToolWidgetTest, LocationToolShowsTheReadOutBoxWhileTheButtonIsDown) {
  const CJSnapshot<QImage> frame = View().GetFrame();
  // Near the right edge the box has room on the left of the point.
  const CWPoint at{Tool().plotArea.right - 10, PlotCentre().y};
  Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
  ASSERT_TRUE(PumpUntil([&] { return Tool().readout.has_value(); }));
  const CJRect box = Tool().readoutBox;
  EXPECT_EQ(box.Width(), CWPlot2DValueReadout::kInitialRect.Width());
  // The box ends left of the point, which is only 10 pixels from the plot's right edge.
  EXPECT_LT(box.right, at.x);
  const QImage shown = View().grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(shown.pixel(box.left, box.top) & 0xFFFFFFU, 0U);  // its black border
  // QImage counts images of different formats as unequal, so the frame's part is converted too;
  // otherwise this would pass even with no box drawn.
  EXPECT_NE(shown.copy(box.left, box.top, box.Width(), box.Height()),
            frame->copy(box.left, box.top, box.Width(), box.Height()).convertToFormat(QImage::Format_RGB32));

  Mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
  ASSERT_TRUE(PumpUntil([&] { return !Tool().readout; }));
  EXPECT_EQ(View().GetFrame(), frame);
}

TEST_F(CWPlot2DToolWidgetTest, CopyImagePutsSvgAndAnImageOnTheClipboard) {
  // Leftover content from another test could otherwise satisfy the wait below.
  QApplication::clipboard()->clear();
  widget_->RunMenuItem(PLOT_CMD_COPY_IMAGE);
  ASSERT_TRUE(PumpUntil([] {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data != nullptr && data->hasImage() && data->hasFormat("image/svg+xml");
  }));
  const QMimeData* data = QApplication::clipboard()->mimeData();
  EXPECT_TRUE(data->data("image/svg+xml").contains("<svg"));
  EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).size(), View().GetFrame()->size());
}

TEST_F(CWPlot2DToolWidgetTest, SaveImageOffersPlotPngAndSaveFormattedDataOffersDataTxt) {
  // The name comes without an extension and filter 3 adds .png, while the data file further down
  // is chosen with its full name and no filter.
  AnsweringChooser imageChooser(CJChosenFile{(folder_.Path() / "constellation").string(), 3});
  widget_->SetFileChooser(&imageChooser);
  widget_->RunMenuItem(PLOT_CMD_SAVE_IMAGE);
  EXPECT_EQ(imageChooser.asked.initialName, "Plot.png");
  const std::filesystem::path image = folder_.Path() / "constellation.png";
  // The file can exist before its content does, so the wait looks at its size and not just at its
  // presence.
  ASSERT_TRUE(PumpUntil([&] { return ReadFile(image).size() > 8; }));
  EXPECT_EQ(QImage(QString::fromStdString(image.string())).size(), View().GetFrame()->size());

  const std::filesystem::path data = folder_.Path() / "symbols.txt";
  AnsweringChooser dataChooser(CJChosenFile{data.string(), 0});
  widget_->SetFileChooser(&dataChooser);
  widget_->RunMenuItem(PLOT_CMD_SAVE_FORMATTED_DATA);
  EXPECT_EQ(dataChooser.asked.initialName, "data.txt");
  EXPECT_TRUE(dataChooser.asked.filter.empty());
  ASSERT_TRUE(PumpUntil([&] { return ReadFile(data).find("0.7") != std::string::npos; }));

  // A cancelled dialog writes nothing.
  widget_->SetFileChooser(&chooser_);
  // This chooser has not been asked before in this test, so the name it recorded proves that the
  // dialog was offered again.
  widget_->RunMenuItem(PLOT_CMD_SAVE_FORMATTED_DATA);
  EXPECT_EQ(chooser_.asked.initialName, "data.txt");
}

TEST_F(CWPlot2DToolWidgetTest, PrintPutsThePlotOnOnePageAndCancelPrintsNothing) {
  const std::filesystem::path pdf = folder_.Path() / "plot.pdf";
  int asked = 0;
  bool cancel = true;
  // Stands in for the print dialog: null means cancelled, otherwise the printer writes a PDF file,
  // so no real printer is needed. The flag is captured by reference, and the test changes it
  // between the two runs.
  widget_->SetPrinterChooser([&](QWidget&) -> std::unique_ptr<QPrinter> {
    ++asked;
    if (cancel) return nullptr;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(pdf.string()));
    return printer;
  });
  widget_->RunMenuItem(PLOT_CMD_PRINT_IMAGE);
  // The chooser is asked within the menu call itself, so the count is right without a wait; the
  // printed file needs one.
  EXPECT_EQ(asked, 1);
  cancel = false;
  widget_->RunMenuItem(PLOT_CMD_PRINT_IMAGE);
  // %%EOF is the marker that ends a PDF, so the reads below see the finished document.
  ASSERT_TRUE(PumpUntil([&] { return ReadFile(pdf).find("%%EOF") != std::string::npos; }));
  EXPECT_EQ(asked, 2);
  const std::string printed = ReadFile(pdf);
  // The page tree's count gives the number of pages.
  EXPECT_NE(printed.find("/Count 1"), std::string::npos);
  // The document's name is the PDF's title, in UTF-16.
  std::string title;
  // Each character is preceded by a zero byte, the big-endian UTF-16 form of ASCII: "P" becomes 00
  // 50.
  for (const char c : std::string(CWPlotPrinter::kDocumentName)) title += std::string{'\0', c};
  EXPECT_NE(printed.find(title), std::string::npos);
}

TEST_F(CWPlot2DToolWidgetTest, AxesLimitsDialogOpensWithTheCoresLimitsAndSendsTheAnswer) {
  std::string title;
  std::string yMax;
  bool answered = false;
  QTimer answer;
  answer.setInterval(5);
  // Polls every 5 ms until the dialog is the active modal widget, then plays the user. The timer
  // stops before anything is typed, so a later tick cannot fill the dialog in a second time.
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* dialog = dynamic_cast<CWPlot2DLimitsDlg*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    answer.stop();
    title = dialog->windowTitle().toStdString();
    const QList<QLineEdit*> edits = dialog->findChildren<QLineEdit*>();  // y max, y min, x min, x max
    yMax = edits[0]->text().toStdString();
    for (const auto& [edit, text] : {std::pair{2, "-0.5"}, std::pair{3, "0.25"}}) {
      // Selecting the old text first makes the typed text replace it instead of adding to it.
      edits[edit]->selectAll();
      QTest::keyClicks(edits[edit], text);
    }
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
      if (button->text() == "Accept") button->click();
    }
    answered = true;
  });
  // Started before the trigger, which may not return until the dialog is closed.
  answer.start();
  Button(PLOT_CMD_AXES_LIMITS)->trigger();
  ASSERT_TRUE(PumpUntil([&] { return answered; }));
  EXPECT_EQ(title, "Axes Limits");
  // The core's upper y limit of 1.5, written with six decimals.
  EXPECT_EQ(yMax, "1.500000");
  // 0.25 and -0.5 are exact in binary, so the typed limits can be compared with ==.
  ASSERT_TRUE(PumpUntil([&] { return Limits().xMax == 0.25; }));
  EXPECT_EQ(Limits().xMin, -0.5);
}

}  // namespace
