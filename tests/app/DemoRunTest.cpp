#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/CWKroApp.h"
#include "app/CWKroMainWndw.h"
#include "app/MainFrameCommands.h"
#include "app/windows/CWWindowWidget.h"
#include "core/CJCArrayTD.h"
#include "core/CWAppSettings.h"
#include "datafiles/CJDataFileInfo.h"
#include "datafiles/CJIQBinFile.h"
#include "datafiles/CWMultiDataMgrThread.h"
#include "plots/CWMeasResultsWndw.h"
#include "plots/CWWindowThread.h"
#include "support/PythonReference.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

extern char** environ;

namespace {

using DemoClock = std::chrono::steady_clock;
const std::filesystem::path kBuiltDemoFolder = PELTA_DEMO_DIR;
constexpr char kDemoCapture[] = "qpsk-demo.iqbin";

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

// What a new user sees: the program recalls the sample's start-up settings, all threads run, and the
// fixed analyser measures the sample's 0 dBm in the Measured Results window; Exit ends it cleanly.
TEST_F(DemoRunTest, TheProgramOpensOnARunningMeasurementOfTheSample) {
  struct Seen {
    std::mutex lock;
    int displayKind = 0;
    std::vector<std::string> rows;
  };
  auto seen = std::make_shared<Seen>();
  std::string slot0;
  bool fixedAnalyserChecked = false;
  bool fileInputChecked = false;
  std::optional<double> carrierPowerdBm;
  const DemoClock::time_point giveUp = DemoClock::now() + std::chrono::seconds(15);

  CWKroApp app;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    CWKroMainWndw* window = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* main = dynamic_cast<CWKroMainWndw*>(widget)) window = main;
    }
    if (window == nullptr) return;
    for (QMdiSubWindow* sub : window->GetArea().subWindowList()) {
      auto* results = dynamic_cast<CWWindowWidget*>(sub);
      if (results == nullptr || results->GetThread().GetEntry().id != WindowId::MeasuredResults) continue;
      results->GetThread().PostToCore([seen](CWWindowCore& core) {
        const auto& window = dynamic_cast<CWMeasResultsWndw&>(core);
        const std::lock_guard hold(seen->lock);
        seen->displayKind = window.GetDisplayKind();
        seen->rows = window.Rows();
      });
    }
    {
      const std::lock_guard hold(seen->lock);
      // The window shows a zero record until the first spectrum results arrive.
      for (const std::string& row : seen->rows) {
        if (seen->displayKind != MEAS_RESULTS_SPECTRUM || !row.starts_with("Carrier power")) continue;
        const std::size_t number = row.find_first_of("-0123456789");
        if (number != std::string::npos) carrierPowerdBm = std::strtod(row.c_str() + number, nullptr);
      }
    }
    if (!carrierPowerdBm && DemoClock::now() < giveUp) return;
    poll.stop();
    for (QAction* action : window->GetToolBar().actions()) {
      if (action->data().toInt() == ID_MODE_FIXED_SA) fixedAnalyserChecked = action->isChecked();
      if (action->data().toInt() == ID_INPUT_FILE) fileInputChecked = action->isChecked();
    }
    if (CWMultiDataMgrThread* dataManager = gDataMgrThread) dataManager->GetParam(slot0, DATAMGR_PARAM_IQ_FILE_NAME, 0);
    if (const char* shots = std::getenv("PELTA_WINDOW_SHOTS")) window->grab().save(QString(shots) + "/sample-run.png");
    window->close();
  });
  poll.start(50);
  EXPECT_EQ(app.Run(), 0);
  ASSERT_TRUE(carrierPowerdBm.has_value()) << "no carrier power within 15 s";
  EXPECT_NEAR(*carrierPowerdBm, 0.0, 0.3) << ::testing::PrintToString(seen->rows);
  EXPECT_TRUE(fixedAnalyserChecked);
  EXPECT_TRUE(fileInputChecked);
  EXPECT_EQ(std::filesystem::path(slot0), kBuiltDemoFolder / kDemoCapture);
}

// The built program started the same way runs the measurement until SIGTERM, then exits 0.
TEST_F(DemoRunTest, TheBuiltProgramRunsTheSampleUntilSigterm) {
  ScopedEnv offscreen("QT_QPA_PLATFORM", "offscreen");
  const std::string program = PELTA_RECEIVER_PROGRAM;
  char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
  // Five seconds of running, in which the program must not end on its own.
  int status = 0;
  const DemoClock::time_point signalAt = DemoClock::now() + std::chrono::seconds(5);
  while (DemoClock::now() < signalAt) {
    ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "ended early with status " << status;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
