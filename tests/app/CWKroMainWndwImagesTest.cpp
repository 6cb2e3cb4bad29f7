#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMdiArea>
#include <QMimeData>
#include <QPainter>
#include <QSvgRenderer>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/CWKroFrameCore.h"
#include "app/CWKroMainWndw.h"
#include "app/MainFrameCommands.h"
#include "app/forms/CJFileChooser.h"
#include "app/windows/WidgetTestSupport.h"
#include "core/ThreadMessages.h"
#include "support/CapturedErrors.h"
#include "support/RecordingWindowPort.h"
#include "support/TempFolder.h"
#include "RecordingThread.h"

namespace {

// Answers the save dialog with a fixed choice (none: cancelled) and keeps what it was asked.
class SaveAnswerChooser final : public CJFileChooser {
 public:
  std::optional<std::string> ChooseFileToOpen(const CJFileChooserRequest&) override { return std::nullopt; }
  std::optional<std::string> ChooseFileToSave(const CJFileChooserRequest&) override { return std::nullopt; }
  std::optional<CJChosenFile> ChooseFileToSaveWithFilter(const CJFileChooserRequest& request) override {
    asked.push_back(request);
    return answer;
  }
  std::optional<std::string> ChooseFolder(const CJFileChooserRequest&) override { return std::nullopt; }

  std::optional<CJChosenFile> answer;
  std::vector<CJFileChooserRequest> asked;
};

// The mean absolute difference of two images of one size, over the three colour channels.
double MeanAbsoluteError(const QImage& a, const QImage& b) {
  double sum = 0.0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
    }
  }
  return sum / (3.0 * a.width() * a.height());
}

// A shown main window whose free area holds two coloured blocks on its white background.
class CWKroMainWndwImagesTest : public ::testing::Test {
 protected:
  CWKroMainWndwImagesTest() {
    window_.SetFileChooser(&chooser_);
    const std::array<std::pair<QRect, Qt::GlobalColor>, 2> blocks{
        {{QRect(20, 30, 200, 120), Qt::darkBlue}, {QRect(300, 200, 150, 90), Qt::red}}};
    for (const auto& [place, colour] : blocks) {
      auto* block = new QWidget(window_.GetArea().viewport());
      block->setGeometry(place);
      block->setAutoFillBackground(true);
      QPalette palette = block->palette();
      palette.setColor(QPalette::Window, colour);
      block->setPalette(palette);
      block->show();
    }
    window_.show();
    EXPECT_TRUE(PumpUntil([this] { return window_.isVisible() && window_.GetArea().viewport()->width() > 0; }));
  }
  QImage Grab() const { return window_.GrabFreeArea().convertToFormat(QImage::Format_RGB32); }

  TempFolder folder_;
  SaveAnswerChooser chooser_;
  std::array<CWUIThread*, kNumAppThreads> threads_{};
  CWKroFrameCore core_{threads_, ""};
  CWKroMainWndw window_{core_, nullptr};
};

TEST_F(CWKroMainWndwImagesTest, TheGrabIsTheFreeAreaWithItsWindowsOnWhite) {
  const QImage grab = Grab();
  const CJRect area = window_.GetFreeArea();
  ASSERT_EQ(grab.size(), QSize(area.Width(), area.Height()));
  EXPECT_EQ(area.Width(), window_.GetArea().viewport()->width());
  EXPECT_GT(area.top, 0);  // below the menu bar and the toolbar
  EXPECT_EQ(grab.pixel(5, 5), qRgb(255, 255, 255));
  EXPECT_EQ(grab.pixel(100, 100), QColor(Qt::darkBlue).rgb());
  EXPECT_EQ(grab.pixel(350, 250), QColor(Qt::red).rgb());
}

// A chosen name that ends in an offered format's extension is written in that format under that name;
// any other gets the chosen filter's format and extension. Every file decodes, in the format its name
// says, at the free area's size, the lossless ones equal to the grab.
TEST_F(CWKroMainWndwImagesTest, SaveWritesTheChosenFormatUnderTheRuledName) {
  struct Case {
    std::string chosen;
    int filter;
    std::string written;
    const char* format;
  };
  const std::vector<Case> cases{
      {"picture", 3, "picture.png", "png"},
      {"picture.png.bmp", 0, "picture.png.bmp", "bmp"},
      {"picture.png", 0, "picture.png", "png"},
      {"whole.jpg", 3, "whole.jpg", "jpg"},
      {"picture", 2, "picture.gif", "gif"},
      {"picture", 1, "picture.jpg", "jpg"},
  };
  const QImage grab = Grab();
  for (const Case& c : cases) {
    const std::filesystem::path written = folder_.Path() / c.written;
    std::filesystem::remove(written);
    chooser_.answer = CJChosenFile{(folder_.Path() / c.chosen).string(), c.filter};
    window_.OnCommand(ID_WINDOWS_SAVE_IMAGE);
    ASSERT_TRUE(std::filesystem::exists(written)) << c.written;
    QImage file(QString::fromStdString(written.string()), c.format);
    ASSERT_EQ(file.size(), grab.size()) << c.written;
    file = file.convertToFormat(QImage::Format_RGB32);
    if (std::string(c.format) == "jpg") {
      EXPECT_LE(MeanAbsoluteError(file, grab), 8.0);
    } else {
      EXPECT_EQ(file, grab) << c.written;
    }
  }
  const CJFileChooserRequest& asked = chooser_.asked.front();
  // The dialog asks about replacing the file that is written, not the name typed.
  ASSERT_TRUE(asked.writtenName);
  for (const Case& c : cases) EXPECT_EQ(asked.writtenName(c.chosen, c.filter), c.written) << c.chosen;
  EXPECT_EQ(asked.initialName, "Pelta Receiver Pro.png");
  EXPECT_EQ(asked.filterIndex, 3);
  const std::vector<CJFileFilter> filters{{"Bitmap Files (*.bmp)", {"*.bmp"}},
                                          {"JPEG Files (*.jpg)", {"*.jpg"}},
                                          {"GIF Files (*.gif)", {"*.gif"}},
                                          {"PNG Files (*.png)", {"*.png"}}};
  EXPECT_EQ(ParseFileFilter(asked.filter), filters);
}

TEST_F(CWKroMainWndwImagesTest, CancelWritesNothingAndAFailedSaveIsReported) {
  CapturedErrors errors;
  chooser_.answer.reset();
  window_.OnCommand(ID_WINDOWS_SAVE_IMAGE);
  EXPECT_TRUE(std::filesystem::is_empty(folder_.Path()));

  chooser_.answer = CJChosenFile{(folder_.Path() / "missing" / "picture").string(), 3};
  window_.OnCommand(ID_WINDOWS_SAVE_IMAGE);
  ASSERT_TRUE(errors.WaitFor(1));
  const std::vector<CJError> reported = errors.Take();
  ASSERT_EQ(reported.size(), 1U);
  EXPECT_EQ(reported[0].GetMessage(), "Error creating output file.");
  EXPECT_TRUE(reported[0].GetCallStack().ends_with("\nCWKroMainWndw::DoMenuWindowsSaveWindowImage\n"))
      << reported[0].GetCallStack();
  EXPECT_TRUE(std::filesystem::is_empty(folder_.Path()));
}

TEST_F(CWKroMainWndwImagesTest, CopyPutsTheGrabAndItsVectorFormOnTheClipboard) {
  QApplication::clipboard()->clear();
  window_.OnCommand(ID_WINDOWS_COPY_IMAGE);
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(data->hasImage());
  const QImage grab = Grab();
  EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_RGB32), grab);
  ASSERT_TRUE(data->hasFormat("image/svg+xml"));
  QSvgRenderer svg(data->data("image/svg+xml"));
  ASSERT_TRUE(svg.isValid());
  EXPECT_EQ(svg.defaultSize(), grab.size());
  QImage rendered(grab.size(), QImage::Format_RGB32);
  rendered.fill(Qt::black);
  {
    QPainter painter(&rendered);
    svg.render(&painter);
  }
  EXPECT_EQ(rendered.pixel(100, 100), QColor(Qt::darkBlue).rgb());
  EXPECT_EQ(rendered.pixel(5, 5), qRgb(255, 255, 255));
}

// A posted "arrange" waits on a timer, with the window handling its messages, then asks the windows.
TEST_F(CWKroMainWndwImagesTest, APostedArrangeComesLaterWithoutBlocking) {
  RecordingWindowPort port;
  std::array<RecordingThread, kNumWindows> windows;
  for (std::size_t w = 0; w < kNumWindows; ++w) {
    windows[w].Start(port);
    threads_[Index(ThreadOfWindow(static_cast<WindowId>(w)))] = &windows[w];
  }
  RecordingThread& waveform = windows[static_cast<std::size_t>(WindowId::InputWaveform)];
  waveform.shown = true;
  const auto posted = std::chrono::steady_clock::now();
  window_.OnMessage(WM_ARRANGE_WINDOWS, 0, 0);
  EXPECT_TRUE(waveform.Drain().empty());
  std::vector<std::string> log;
  ASSERT_TRUE(PumpUntil([&] {
    for (const std::string& entry : waveform.Drain()) log.push_back(entry);
    return log.size() >= 3;
  }));
  EXPECT_GE(std::chrono::steady_clock::now() - posted, std::chrono::milliseconds(CWKroMainWndw::kArrangeDelayMs));
  const CJRect area = window_.GetFreeArea();
  EXPECT_EQ(log.back(), "rect 4 " + std::to_string(area.left + 1) + " " + std::to_string(area.top + 1) + " " +
                            std::to_string(area.right - 1) + " " + std::to_string(area.bottom - 1));
}

}  // namespace
