/*
 * Drives the input dialog from a file on disk to the main window's state. The test writes a small
 * I/Q file that carries a PSK/QAM description, then clicks through the dialog with a scripted file
 * chooser in place of a real one. The dialog reaches the engine and the data manager through the
 * context, and the engine reports back through a port that forwards each message to the window.
 * Because those reports may arrive later, the test pumps Qt events until the core shows both
 * selections.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CWGuiWindowPort.h"
#include "app/CWKroFrameCore.h"
#include "app/CWKroMainWndw.h"
#include "app/ResidentDialogTable.h"
#include "app/UIDialogIds.h"
#include "app/dialogs/CWKroInputDlg.h"
#include "app/forms/CJFileChooser.h"
#include "app/forms/PresetEngineThread.h"
#include "core/CJCArrayTD.h"
#include "core/ThreadMessages.h"
#include "datafiles/CJIQBinFile.h"
#include "datafiles/CWMultiDataMgrThread.h"
#include "support/CapturedErrors.h"
#include "support/RecordingWindowPort.h"
#include "support/TempFolder.h"

namespace {

class InputFlowChooser : public CJFileChooser {
 public:
  std::optional<std::string> ChooseFileToOpen(const CJFileChooserRequest&) override { return answer; }
  std::optional<std::string> ChooseFileToSave(const CJFileChooserRequest&) override { return std::nullopt; }
  std::optional<std::string> ChooseFolder(const CJFileChooserRequest&) override { return std::nullopt; }
  std::optional<std::string> answer;
};

// Checks the condition before each round of events, so one that already holds returns true without
// processing any. Otherwise it handles events in slices of up to 10 ms and gives up once more than
// 20 seconds have passed.
template <class Done>
bool InputFlowEventsUntil(Done done) {
  QElapsedTimer waited;
  waited.start();
  while (!done()) {
    if (waited.elapsed() > 20000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

}  // namespace

// The application's input dialog against the main window: a file with PSK/QAM signal information,
// applied with the box checked, switches the main window to file input and the PSK/QAM receiver.
TEST(InputFileFlow, ApplyingASignalDescriptionSelectsItsReceiverInTheMainWindow) {
  CapturedErrors errors;
  TempFolder folder;
  std::array<CWUIThread*, kNumAppThreads> threads{};
  CWKroFrameCore core(threads, "");
  CWKroMainWndw window(core, [] {});
  CWGuiWindowPort port;
  port.Attach(
      window,
      [&window](unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
        window.OnMessage(message, wParam, lParam);
      },
      [](const std::string&, int) {});
  // Start from a different receiver and input, so the final check can only pass if both have
  // changed.
  window.OnMessage(WM_SET_RCVR_TYPE, RCVR_TYPE_SPEC_AN, 0);
  window.OnMessage(WM_SET_INPUT_TYPE, INPUT_TYPE_IIO, 0);

  RecordingWindowPort threadNotices;
  // Declared after the port and the window, so it is destroyed before the port it reports to.
  PresetEngineThread engine;
  engine.Start(threadNotices);
  engine.ReportSelectionsTo(port);
  CWMultiDataMgrThread dataManager;
  dataManager.Start(threadNotices);
  InputFlowChooser chooser;
  CWDialogContext context;
  context.mainWindow = &window;
  context.mainPort = &port;
  context.chooser = &chooser;
  context.thread = [&](AppThreadId id) -> CWUIThread* {
    if (id == AppThreadId::Engine) return &engine;
    if (id == AppThreadId::DataManager) return &dataManager;
    return nullptr;
  };
  std::unique_ptr<CWResidentDialog> made;
  // The row's factory hands over ownership to made; without a matching row it stays null and the
  // assertion below stops the test.
  for (const CWResidentDialogRow& row : ResidentDialogRows()) {
    if (row.dialog == DLG_INPUT) made.reset(row.make(context));
  }
  auto* dialog = dynamic_cast<CWKroInputDlg*>(made.get());
  ASSERT_NE(dialog, nullptr);

  CJModFileInfo mod;
  mod.Set(CJModFileInfo::kKind, static_cast<std::int32_t>(CJModFileInfo::KIND_PSK_QAM));
  mod.Set(CJModFileInfo::kSymbolCode, 2);
  std::vector<CJComplex> samples(1000);
  CJCArrayTD block;
  block.Set(samples.data(), static_cast<int>(samples.size()), 1e6, 0.0);
  CJIQBinFile writer;
  // The chooser must return the path the writer uses, and must have it before Browse is clicked.
  chooser.answer = (folder.Path() / "described.iqbin").string();
  writer.SetFileName(*chooser.answer);
  writer.SetModFileInfo(mod);
  writer.WriteToFile(block);

  dialog->ShowResident();
  dialog->browseButton->click();
  dialog->useSignalInfo->click();
  dialog->applyButton->click();
  // The engine holds both selections and reports them to the main window.
  EXPECT_TRUE(InputFlowEventsUntil(
      [&] { return core.GetInputType() == INPUT_TYPE_FILE && core.GetRcvrType() == RCVR_TYPE_PSK; }));
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(errors.Take().empty());
  port.Detach();
}
