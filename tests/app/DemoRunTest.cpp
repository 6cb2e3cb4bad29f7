#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "app/CJWindowGrid.h"
#include "app/CWKroApp.h"
#include "app/CWKroMainWndw.h"
#include "app/MainFrameCommands.h"
#include "app/RunApplication.h"
#include "app/dialogs/CWErrorDialog.h"
#include "app/windows/CWFrameView.h"
#include "app/windows/CWWindowWidget.h"
#include "core/CJCArrayTD.h"
#include "core/CWAppSettings.h"
#include "datafiles/CJDataFileInfo.h"
#include "datafiles/CJIQBinFile.h"
#include "datafiles/CWMultiDataMgrThread.h"
#include "platform/CWSocket.h"
#include "platform/CWSocketError.h"
#include "plots/CWMeasResultsWndw.h"
#include "plots/CWPlotConstWndw.h"
#include "plots/CWWindowStateIds.h"
#include "plots/CWWindowThread.h"
#include "support/PortListener.h"
#include "support/PythonReference.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"
#include "WholeProgramJoinBound.h"

extern char** environ;

namespace {

using DemoClock = std::chrono::steady_clock;
const std::filesystem::path kBuiltDemoFolder = PELTA_DEMO_DIR;
constexpr char kDemoCapture[] = "qpsk-demo.iqbin";
// How long a run may take to show its results: a ThreadSanitizer build that shares its cores with
// twice as many busy processes needs most of a minute.
constexpr std::chrono::seconds kDemoResultsLimit{120};

// Runs a program to its end; its exit status, or -1 when it did not exit normally.
int RunDemoProgram(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The per-user folder of a fresh user whose start-up settings are the sample's.
class DemoRunTest : public ::testing::Test {
 protected:
  DemoRunTest() {
    const std::filesystem::path userFolder = folder_.Path() / "Pelta Systems" / "Pelta Receiver Pro";
    std::filesystem::create_directories(userFolder);
    std::filesystem::copy_file(kBuiltDemoFolder / CWAppSettings::kStartupSettingsFileName,
                               userFolder / CWAppSettings::kStartupSettingsFileName);
  }

  TempFolder folder_;
  ScopedEnv home_{"XDG_CONFIG_HOME", folder_.Path().c_str()};
};

// The sample is the same bytes every time, has the power and band it promises, and describes itself.
TEST_F(DemoRunTest, TheSampleIsReproducibleAndWhatItSays) {
  const std::filesystem::path first = folder_.Path() / "first";
  const std::filesystem::path second = folder_.Path() / "second";
  ASSERT_EQ(RunDemoProgram({PELTA_MAKE_DEMO_PROGRAM, first.string()}), 0);
  ASSERT_EQ(RunDemoProgram({PELTA_MAKE_DEMO_PROGRAM, second.string()}), 0);
  const std::string bytes = TempFolder::Read(first / kDemoCapture);
  EXPECT_EQ(bytes, TempFolder::Read(second / kDemoCapture));

  CJIQBinFile reader;
  reader.SetFileName((first / kDemoCapture).string());
  CJDataFileInfo info;
  reader.GetFileInfo(info);
  EXPECT_EQ(reader.GetNumSamples(), 100000);
  EXPECT_DOUBLE_EQ(reader.GetSampleRate(), 1.0e6);
  EXPECT_DOUBLE_EQ(reader.GetCenterFreq(), 2.4e9);
  const CJModFileInfo* description = reader.GetModFileInfo();
  ASSERT_NE(description, nullptr);
  EXPECT_EQ(description->GetKind(), CJModFileInfo::KIND_PSK_QAM);
  EXPECT_EQ(description->GetSymbolType(), 2);  // QPSK
  EXPECT_DOUBLE_EQ(description->Get(CJModFileInfo::kSymbolRate), 100.0e3);
  EXPECT_EQ(description->Get(CJModFileInfo::kFilterType), 2);
  EXPECT_FLOAT_EQ(description->Get(CJModFileInfo::kFilterParam), 0.35F);

  CJCArrayTD samples;
  reader.ReadFromFile(false, 0, 0, samples);
  PythonReference reference;
  reference.SetInput("x", std::span<const CJComplex>(samples.GetData(), static_cast<std::size_t>(samples.GetNumPoints())));
  reference.Run(
      "p = np.abs(np.fft.fft(x)) ** 2\n"
      "f = np.fft.fftfreq(len(x), 1e-6)\n"
      "emit('meanSquare', np.mean(np.abs(x) ** 2))\n"
      "emit('inBand', np.sum(p[np.abs(f) <= 70e3]) / np.sum(p))\n");
  EXPECT_NEAR(reference.GetReal("meanSquare").at(0), 0.1, 0.001);
  EXPECT_GE(reference.GetReal("inBand").at(0), 0.99);
}

// Runs ask on the thread of a window, with the window's core.
void AskWindowCore(CWKroMainWndw& window, WindowId id, std::function<void(CWWindowCore&)> ask) {
  for (QMdiSubWindow* sub : window.GetArea().subWindowList()) {
    auto* widget = dynamic_cast<CWWindowWidget*>(sub);
    if (widget != nullptr && widget->GetThread().GetEntry().id == id) widget->GetThread().PostToCore(std::move(ask));
  }
}

// What the Measured Results window shows, copied on its own thread for the GUI thread to read.
class ShownResults {
 public:
  // Asks the window's thread for a copy of what it shows now.
  void Ask(CWKroMainWndw& window) {
    AskWindowCore(window, WindowId::MeasuredResults, [seen = seen_](CWWindowCore& core) {
      const auto& shown = dynamic_cast<CWMeasResultsWndw&>(core);
      const std::lock_guard hold(seen->lock);
      seen->displayKind = shown.GetDisplayKind();
      seen->rows = shown.Rows();
      seen->demodulationRecordShown = shown.GetCurrent().measuredBy != MeasResultsKind::None;
    });
  }
  // The number of the row that starts with label, while the window shows results of kind; none
  // while it shows another kind.
  [[nodiscard]] std::optional<double> Value(int kind, std::string_view label) const {
    const std::lock_guard hold(seen_->lock);
    std::optional<double> value;
    for (const std::string& row : seen_->rows) {
      if (seen_->displayKind != kind || !row.starts_with(label)) continue;
      const std::size_t number = row.find_first_of("-0123456789", label.size());
      if (number != std::string::npos) value = std::strtod(row.c_str() + number, nullptr);
    }
    return value;
  }
  // Set-up leaves the layout of its receiver with a zero record, which a busy machine can still show
  // after the other windows have the block: a figure counts once the table shows a measurement (an
  // occupied bandwidth, a symbol type). The analyser's sets carry no demodulation record, and its
  // set-up cleared the one the PSK/QAM run left: a spectrum figure beside one came from that run.
  [[nodiscard]] std::optional<double> CarrierPowerdBm() const {
    if (ShowsADemodulationRecord()) return std::nullopt;
    const std::optional<double> occupiedBWHz = Value(MEAS_RESULTS_SPECTRUM, "Occ BW");
    if (!occupiedBWHz || *occupiedBWHz <= 0.0) return std::nullopt;
    return Value(MEAS_RESULTS_SPECTRUM, "Carrier power");
  }
  [[nodiscard]] std::optional<double> PskEVMPercent() const {
    if (!ShowsASymbolType()) return std::nullopt;
    return Value(MEAS_RESULTS_SINGLE_CARRIER, "EVM");
  }
  [[nodiscard]] std::vector<std::string> Rows() const {
    const std::lock_guard hold(seen_->lock);
    return seen_->rows;
  }

 private:
  [[nodiscard]] bool ShowsADemodulationRecord() const {
    const std::lock_guard hold(seen_->lock);
    return seen_->demodulationRecordShown;
  }
  [[nodiscard]] bool ShowsASymbolType() const {
    const std::lock_guard hold(seen_->lock);
    return std::ranges::any_of(seen_->rows, [](const std::string& row) {
      return row.starts_with("Symbol type") && !row.ends_with("None");
    });
  }

  struct Seen {
    std::mutex lock;
    int displayKind = 0;
    std::vector<std::string> rows;
    bool demodulationRecordShown = false;
  };
  std::shared_ptr<Seen> seen_ = std::make_shared<Seen>();
};

// The number of symbols the Constellation window plots, copied on its own thread.
class ShownSymbols {
 public:
  void Ask(CWKroMainWndw& window) {
    AskWindowCore(window, WindowId::Constellation, [count = count_](CWWindowCore& core) {
      const auto& plot = dynamic_cast<CWPlotConstWndw&>(core);
      *count = plot.hasData ? plot.GetDataset(1).GetNumPoints() : 0;
    });
  }
  [[nodiscard]] int Count() const { return *count_; }

 private:
  std::shared_ptr<std::atomic<int>> count_ = std::make_shared<std::atomic<int>>(0);
};

// The texts of the error dialogs and message boxes open now.
std::vector<std::string> ShownErrors() {
  std::vector<std::string> texts;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (!widget->isVisible()) continue;
    if (auto* box = dynamic_cast<QMessageBox*>(widget)) texts.push_back(box->text().toStdString());
    if (auto* dialog = dynamic_cast<CWErrorDialog*>(widget)) {
      texts.push_back(dialog->GetModel().GetError().GetMessage());
    }
  }
  return texts;
}

CWKroMainWndw* FindMainWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* main = dynamic_cast<CWKroMainWndw*>(widget)) return main;
  }
  return nullptr;
}

// The windows of the first run, and only they, are shown.
bool ShowsTheFirstRunWindows(CWKroMainWndw& window, const std::vector<WindowId>& shownWindows) {
  for (QMdiSubWindow* sub : window.GetArea().subWindowList()) {
    auto* widget = dynamic_cast<CWWindowWidget*>(sub);
    if (widget == nullptr) continue;
    const bool wanted = std::ranges::count(shownWindows, widget->GetThread().GetEntry().id) > 0;
    if (widget->isHidden() == wanted) return false;
  }
  return true;
}

bool IsChecked(CWKroMainWndw& window, int command) {
  for (QAction* action : window.GetToolBar().actions()) {
    if (action->data().toInt() == command) return action->isChecked();
  }
  return false;
}

// What a new user sees: the program recalls the sample's start-up settings, all threads run, and the
// PSK/QAM receiver, set from the sample's own description, measures its QPSK with a small EVM in
// the Measured Results window and plots its symbols; SA and Start then measure the sample's 0 dBm
// with the fixed analyser. No error is shown on the way; Exit ends it cleanly.
TEST_F(DemoRunTest, TheProgramOpensOnThePSKReceiverOfTheSampleAndSAThenShowsItsSpectrum) {
  const std::vector<WindowId> firstRunWindows{WindowId::InputWaveform, WindowId::InputSpectrum,
                                              WindowId::Constellation, WindowId::MeasuredResults};
  enum class FirstRunStage { AwaitPsk, AwaitSpectrum };
  FirstRunStage stage = FirstRunStage::AwaitPsk;
  ShownResults seen;
  ShownSymbols symbols;
  std::optional<double> evmPercent;
  std::vector<std::string> pskRows;
  int symbolCount = 0;
  bool pskChecked = false;
  bool fileInputChecked = false;
  bool windowsShown = false;
  bool fixedAnalyserChecked = false;
  std::optional<double> carrierPowerdBm;
  std::vector<std::string> errorsShown;
  std::string slot0;
  const DemoClock::time_point giveUp = DemoClock::now() + kDemoResultsLimit;

  CWKroApp app(nullptr, kWholeProgramJoinBound);
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    CWKroMainWndw* window = FindMainWindow();
    if (window == nullptr) return;
    std::ranges::move(ShownErrors(), std::back_inserter(errorsShown));
    const bool late = DemoClock::now() >= giveUp;
    seen.Ask(*window);
    switch (stage) {
      case FirstRunStage::AwaitPsk:
        symbols.Ask(*window);
        evmPercent = seen.PskEVMPercent();
        symbolCount = symbols.Count();
        windowsShown = ShowsTheFirstRunWindows(*window, firstRunWindows);
        if (!(evmPercent && symbolCount > 0 && windowsShown) && !late) return;
        pskRows = seen.Rows();
        pskChecked = IsChecked(*window, ID_MODE_PSK);
        fileInputChecked = IsChecked(*window, ID_INPUT_FILE);
        if (CWMultiDataMgrThread* dataManager = gDataMgrThread) {
          dataManager->GetParam(slot0, DATAMGR_PARAM_IQ_FILE_NAME, 0);
        }
        window->OnCommand(ID_MODE_FIXED_SA);
        window->OnCommand(ID_START);
        stage = FirstRunStage::AwaitSpectrum;
        return;
      case FirstRunStage::AwaitSpectrum:
        carrierPowerdBm = seen.CarrierPowerdBm();
        if (!carrierPowerdBm && !late) return;
        break;
    }
    poll.stop();
    fixedAnalyserChecked = IsChecked(*window, ID_MODE_FIXED_SA);
    if (const char* shots = std::getenv("PELTA_WINDOW_SHOTS")) window->grab().save(QString(shots) + "/sample-run.png");
    window->close();
  });
  poll.start(50);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_TRUE(windowsShown) << "Input Waveform, Input Spectrum, Constellation and Measured Results, only they";
  EXPECT_TRUE(pskChecked);
  EXPECT_TRUE(fileInputChecked);
  EXPECT_EQ(std::filesystem::path(slot0), kBuiltDemoFolder / kDemoCapture);
  ASSERT_TRUE(evmPercent.has_value()) << "no PSK/QAM results within " << kDemoResultsLimit.count() << " s";
  EXPECT_LT(*evmPercent, 2.0) << ::testing::PrintToString(pskRows);
  EXPECT_TRUE(std::ranges::any_of(pskRows, [](const std::string& row) {
    return row.starts_with("Symbol type") && row.ends_with("QPSK");
  })) << ::testing::PrintToString(pskRows);
  EXPECT_GT(symbolCount, 0);
  ASSERT_TRUE(carrierPowerdBm.has_value()) << "no spectrum results within " << kDemoResultsLimit.count() << " s of SA and Start";
  EXPECT_NEAR(*carrierPowerdBm, 0.0, 0.3) << ::testing::PrintToString(seen.Rows());
  EXPECT_TRUE(fixedAnalyserChecked);
  EXPECT_EQ(errorsShown, std::vector<std::string>{});
}

// Whether an image region holds more than one colour.
bool HasDetail(const QImage& image, const QRect& region) {
  const QRgb first = image.pixel(region.topLeft());
  for (int y = region.top(); y <= region.bottom(); ++y) {
    for (int x = region.left(); x <= region.right(); ++x) {
      if (image.pixel(x, y) != first) return true;
    }
  }
  return false;
}

QRect ToQRect(const CJRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }
CJRect ToCJRect(const QRect& r) { return CJRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// The picture people look at (kept by CI): the PSK/QAM receiver on the running sample, four windows
// arranged by "Arrange Windows" in a 2 by 2 grid, the constellation holding its symbols and the
// Measured Results window showing its results.
TEST_F(DemoRunTest, ScreenshotOfThePSKReceiverOnTheSample) {
  const std::array<WindowId, 4> shownWindows{WindowId::InputWaveform, WindowId::InputSpectrum,
                                             WindowId::Constellation, WindowId::MeasuredResults};
  ShownResults seen;
  ShownSymbols symbols;
  enum class ScreenshotStage { AwaitResults, AwaitShown, AwaitPlaced };
  ScreenshotStage stage = ScreenshotStage::AwaitResults;
  QImage shot;
  QRect toolbar;
  std::vector<CJRect> cells;
  std::vector<QRect> placed;  // of the shown windows, in the main window's coordinates
  const DemoClock::time_point giveUp = DemoClock::now() + kDemoResultsLimit;

  CWKroApp app(nullptr, kWholeProgramJoinBound);
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    CWKroMainWndw* window = FindMainWindow();
    if (window == nullptr) return;
    std::vector<CWWindowWidget*> shown;
    std::vector<CWWindowWidget*> all;
    for (QMdiSubWindow* sub : window->GetArea().subWindowList()) {
      auto* widget = dynamic_cast<CWWindowWidget*>(sub);
      if (widget == nullptr) continue;
      all.push_back(widget);
      if (std::ranges::count(shownWindows, widget->GetThread().GetEntry().id) > 0) shown.push_back(widget);
    }
    // Shown with a frame drawn at its size.
    const bool drawn = shown.size() == shownWindows.size() && std::ranges::all_of(shown, [](CWWindowWidget* widget) {
      const CJSnapshot<QImage>& frame = widget->GetFrameView().GetFrame();
      return !widget->isHidden() && frame && frame->size() == widget->GetFrameView().size();
    });
    const bool late = DemoClock::now() >= giveUp;
    switch (stage) {
      case ScreenshotStage::AwaitResults:
        seen.Ask(*window);
        symbols.Ask(*window);
        if (!(seen.PskEVMPercent() && symbols.Count() > 0) && !late) return;
        for (CWWindowWidget* widget : all) {
          const WindowTableEntry& entry = widget->GetThread().GetEntry();
          widget->GetThread().SetParam(std::ranges::count(shownWindows, entry.id) > 0,
                                       GetWindowStateIds(entry.controller).visible);
        }
        stage = ScreenshotStage::AwaitShown;
        return;
      case ScreenshotStage::AwaitShown:
        // As after the Active Windows dialog: the windows are arranged once they have come up.
        if (!drawn && !late) return;
        window->OnCommand(ID_WINDOWS_ARRANGE_WINDOWS);
        stage = ScreenshotStage::AwaitPlaced;
        return;
      case ScreenshotStage::AwaitPlaced:
        break;
    }
    cells = CJWindowGrid::GetCells(4, window->GetFreeArea());
    const QPoint origin = window->GetArea().viewport()->mapTo(window, QPoint(0, 0));
    placed.clear();
    for (CWWindowWidget* widget : shown) placed.push_back(widget->geometry().translated(origin));
    const bool inCells = std::ranges::all_of(
        placed, [&](const QRect& place) { return std::ranges::count(cells, ToCJRect(place)) == 1; });
    if (!(drawn && inCells) && !late) return;
    poll.stop();
    shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    toolbar = window->GetToolBar().geometry();
    std::filesystem::create_directories(PELTA_SCREENSHOT_DIR);
    shot.save(QString(PELTA_SCREENSHOT_DIR) + "/main-window.png");
    window->close();
  });
  poll.start(50);
  EXPECT_EQ(app.Run(), 0);
  ASSERT_EQ(shot.size(), QSize(800, 800));
  EXPECT_TRUE(HasDetail(shot, QRect(toolbar.left(), toolbar.center().y(), toolbar.width(), 1)));
  ASSERT_EQ(cells.size(), 4U);
  ASSERT_EQ(placed.size(), 4U);
  for (const QRect& place : placed) EXPECT_EQ(std::ranges::count(cells, ToCJRect(place)), 1);
  // The gaps: the pixel lines just outside each cell.
  const QRect upperLeft = ToQRect(cells[0]);
  const QRect lowerRight = ToQRect(cells[3]);
  for (int y = upperLeft.top(); y <= lowerRight.bottom(); y += 7) {
    for (const int x : {upperLeft.right() + 1, lowerRight.left() - 1}) {
      EXPECT_EQ(shot.pixel(x, y), qRgb(255, 255, 255)) << x << " " << y;
    }
  }
  for (int x = upperLeft.left(); x <= lowerRight.right(); x += 7) {
    for (const int y : {upperLeft.bottom() + 1, lowerRight.top() - 1}) {
      EXPECT_EQ(shot.pixel(x, y), qRgb(255, 255, 255)) << x << " " << y;
    }
  }
  // Measured Results is placed last, in the lower right cell, and shows its rows; the constellation,
  // above it, its symbols.
  EXPECT_TRUE(HasDetail(shot, lowerRight.adjusted(4, 30, -4, -4)));
  EXPECT_TRUE(seen.PskEVMPercent().has_value()) << ::testing::PrintToString(seen.Rows());
  EXPECT_GT(symbols.Count(), 0);
}

// One remote-control query and its reply line, without the line end; nothing when the program
// does not take or answer it (not yet listening, or gone).
std::optional<std::string> AskDemoProgram(std::optional<CWSocket>& client, std::uint16_t port, std::string_view query) {
  constexpr std::chrono::seconds kDemoReplyLimit{30};
  try {
    if (!client) client = CWSocket::Connect("127.0.0.1", port, kDemoReplyLimit);
    if (client->Send(std::span<const char>(query.data(), query.size()), kDemoReplyLimit) != SocketStatus::Done) {
      client.reset();
      return std::nullopt;
    }
    std::string reply;
    std::array<char, 4096> buffer{};
    while (!reply.ends_with("\r\n")) {
      std::size_t received = 0;
      if (client->Receive(buffer, received, kDemoReplyLimit) != SocketStatus::Done) {
        client.reset();
        return std::nullopt;
      }
      reply.append(buffer.data(), received);
    }
    reply.resize(reply.size() - 2);
    return reply;
  } catch (const CWSocketError&) {
    client.reset();
    return std::nullopt;
  }
}

// The program, spawned with the start-up file plus the "Remote:" keys on a free port, and that port,
// once it listens there; nothing when it ends or does not listen. A port on which another process
// listens (another test's program may have been given it) is given up for a new one.
struct ListeningProgram {
  pid_t pid = 0;
  std::uint16_t port = 0;
};

std::optional<ListeningProgram> StartListening(const std::filesystem::path& startup) {
  constexpr int kPortAttempts = 5;
  const std::string settings = TempFolder::Read(startup);
  const std::string program = PELTA_RECEIVER_PROGRAM;
  char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
  for (int attempt = 0; attempt < kPortAttempts; ++attempt) {
    const std::uint16_t port = CWSocket::Listen(0, CWSocket::Scope::Loopback).GetLocalPort();
    TempFolder::Write(startup, settings + "Remote:TCP port number = " + std::to_string(port) +
                                   "\nRemote:Allow connections = 1\n");
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return std::nullopt;
    const DemoClock::time_point giveUp = DemoClock::now() + kDemoResultsLimit;
    PortListener listener = PortListener::Nobody;
    while ((listener = ListenerOf(port, pid)) == PortListener::Nobody && DemoClock::now() < giveUp) {
      if (waitpid(pid, nullptr, WNOHANG) != 0) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (listener == PortListener::TheProcess) return ListeningProgram{pid, port};
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    if (listener == PortListener::Nobody) return std::nullopt;
  }
  return std::nullopt;
}

// The built program started the same way measures the sample, as its results over remote control show,
// and runs until SIGTERM, then exits 0.
TEST_F(DemoRunTest, TheBuiltProgramRunsTheSampleUntilSigterm) {
  const std::filesystem::path startup =
      folder_.Path() / "Pelta Systems" / "Pelta Receiver Pro" / CWAppSettings::kStartupSettingsFileName;
  ScopedEnv offscreen("QT_QPA_PLATFORM", "offscreen");
  ScopedEnv joinBound(kLeastJoinBoundVariable, WholeProgramJoinBoundText().c_str());
  const std::optional<ListeningProgram> started = StartListening(startup);
  ASSERT_TRUE(started.has_value()) << "the program did not listen on its port";
  const auto [pid, port] = *started;
  // Asked until the first PSK/QAM results are there (an empty line before them); the program must not
  // end on its own meanwhile.
  int status = 0;
  std::optional<CWSocket> client;
  std::string results;
  const DemoClock::time_point giveUp = DemoClock::now() + kDemoResultsLimit;
  while (!results.starts_with("Symbol type") && DemoClock::now() < giveUp) {
    ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "ended early with status " << status;
    results = AskDemoProgram(client, port, "RCVR:PROC:MEAS:PSKQAM?\r\n").value_or("");
    if (!results.starts_with("Symbol type")) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  client.reset();
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(results.starts_with("Symbol type QPSK")) << "no PSK/QAM results within " << kDemoResultsLimit.count() << " s: " << results;
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
