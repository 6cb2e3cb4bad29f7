#include "app/ResidentDialogTable.h"

#include "app/CWKroMainWndw.h"
#include "app/UIDialogIds.h"
#include "app/dialogs/CWACERcvrDlg.h"
#include "app/dialogs/CWIIOBoardDlg.h"
#include "app/dialogs/CWKroActivePlotsDlg.h"
#include "app/dialogs/CWKroBTRcvrDlg.h"
#include "app/dialogs/CWKroCorrRcvrDlg.h"
#include "app/dialogs/CWKroDocsisRcvrDlg.h"
#include "app/dialogs/CWKroDvbRcvrDlg.h"
#include "app/dialogs/CWKroErrorLogDlg.h"
#include "app/dialogs/CWKroFSKRcvrDlg.h"
#include "app/dialogs/CWKroGSMRcvrDlg.h"
#include "app/dialogs/CWKroInputDlg.h"
#include "app/dialogs/CWKroInputProcDlg.h"
#include "app/dialogs/CWKroLTERcvrDlg.h"
#include "app/dialogs/CWKroNRRcvrDlg.h"
#include "app/dialogs/CWKroPSKRcvrDlg.h"
#include "app/dialogs/CWKroRepeatDlg.h"
#include "app/dialogs/CWKroStepSARcvrDlg.h"
#include "app/dialogs/CWKroTCPControlDlg.h"
#include "app/dialogs/CWKroUserMathDlg.h"
#include "app/dialogs/CWKroWLANRcvrDlg.h"
#include "app/dialogs/CWUIInstrACELocalConnDlg.h"
#include "app/dialogs/CWUIInstrConnDlg.h"
#include "core/CWUIThread.h"
#include "core/CodeRange.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"
#include "instruments/CJIIOUSBScanner.h"
#include "plots/CWWindowStateIds.h"

namespace {

CWResidentDialog* MakeActivePlotsDlg(const CWDialogContext& context) {
  auto link = [context](WindowId window) {
    return CJWindowLink{context.Thread(ThreadOfWindow(window)),
                        GetWindowStateIds(GetWindowTableEntry(window).controller).visible};
  };
  return new CWKroActivePlotsDlg(context.mainWindow, context.raiseMainWindow, link, *context.mainPort);
}

CWResidentDialog* MakeInputDlg(const CWDialogContext& context) {
  CJInputForm::Links links{context.Link(AppThreadId::Engine), context.Link(AppThreadId::DataManager), {}, {}};
  // Put into the engine's queue ahead of the receiver's preset; the engine reports it to the main window.
  links.selectFileInput = [engine = links.engine] {
    if (CWUIThread* const thread = engine()) thread->SetParamNoWait(kEngineInputType, int{INPUT_TYPE_FILE});
  };
  return new CWKroInputDlg(context.mainWindow, context.raiseMainWindow, std::move(links), *context.chooser);
}

CWResidentDialog* MakeIIOConnDlg(const CWDialogContext& context) {
  return new CWUIInstrConnDlg(context.mainWindow, context.raiseMainWindow, CJIIOUSBScanner::ListURIs);
}

CWResidentDialog* MakeACEConnDlg(const CWDialogContext& context) {
  return new CWUIInstrACELocalConnDlg(context.mainWindow, context.raiseMainWindow, *context.chooser);
}

// The IIO board dialogs, from their layouts in dialog number order.
template <int dialog>
CWResidentDialog* MakeIIOBoardDlg(const CWDialogContext& context) {
  return new CWIIOBoardDlg(IIOBoardLayouts()[dialog - DLG_AD936X], context.mainWindow, context.raiseMainWindow);
}

template <CJACERcvrForm::Board board>
CWResidentDialog* MakeACERcvrDlg(const CWDialogContext& context) {
  return new CWACERcvrDlg(board, context.mainWindow, context.raiseMainWindow);
}

// The receiver dialogs: each selects its receiver on the engine, which reports it to the main window.
template <class Dialog>
CWResidentDialog* MakeRcvrDlg(const CWDialogContext& context) {
  return new Dialog(context.mainWindow, context.raiseMainWindow, context.Link(AppThreadId::Engine));
}

// A row of the table below: made by a plain function, so that the table is known at compile time.
struct ResidentDialogMaker {
  int dialog;
  CWResidentDialog* (*make)(const CWDialogContext&);
};

constexpr ResidentDialogMaker kResidentDialogs[] = {
    {DLG_ACTIVE_PLOTS, MakeActivePlotsDlg},
    {DLG_IIO_CONN, MakeIIOConnDlg},
    {DLG_AD936X, MakeIIOBoardDlg<DLG_AD936X>},
    {DLG_AD937X, MakeIIOBoardDlg<DLG_AD937X>},
    {DLG_ADRV9009, MakeIIOBoardDlg<DLG_ADRV9009>},
    {DLG_AD9081, MakeIIOBoardDlg<DLG_AD9081>},
    {DLG_AD9082, MakeIIOBoardDlg<DLG_AD9082>},
    {DLG_AD9467, MakeIIOBoardDlg<DLG_AD9467>},
    {DLG_FMCDAQ2, MakeIIOBoardDlg<DLG_FMCDAQ2>},
    {DLG_ACE_CONN, MakeACEConnDlg},
    {DLG_ACE_AD908X, MakeACERcvrDlg<CJACERcvrForm::Board::AD908x>},
    {DLG_ACE_ADRV9040, MakeACERcvrDlg<CJACERcvrForm::Board::ADRV9040>},
    {DLG_WLAN_RCVR, MakeRcvrDlg<CWKroWLANRcvrDlg>},
    {DLG_LTE_RCVR, MakeRcvrDlg<CWKroLTERcvrDlg>},
    {DLG_NR_RCVR, MakeRcvrDlg<CWKroNRRcvrDlg>},
    {DLG_BT_RCVR, MakeRcvrDlg<CWKroBTRcvrDlg>},
    {DLG_PSK_RCVR, MakeRcvrDlg<CWKroPSKRcvrDlg>},
    {DLG_DVB_RCVR, MakeRcvrDlg<CWKroDvbRcvrDlg>},
    {DLG_DOCSIS_RCVR, MakeRcvrDlg<CWKroDocsisRcvrDlg>},
    {DLG_FSK_RCVR, MakeRcvrDlg<CWKroFSKRcvrDlg>},
    {DLG_GSM_RCVR, MakeRcvrDlg<CWKroGSMRcvrDlg>},
    {DLG_CORR_RCVR,
     [](const CWDialogContext& context) -> CWResidentDialog* {
       return new CWKroCorrRcvrDlg(context.mainWindow, context.raiseMainWindow, context.Link(AppThreadId::Engine),
                                   context.Link(AppThreadId::DataManager), *context.chooser);
     }},
    // The stepped analyser's Apply leaves the receiver type to the main window's menu.
    {DLG_STEPSA_RCVR,
     [](const CWDialogContext& context) -> CWResidentDialog* {
       return new CWKroStepSARcvrDlg(context.mainWindow, context.raiseMainWindow, context.Link(AppThreadId::Engine));
     }},
    {DLG_REPEAT,
     [](const CWDialogContext& context) -> CWResidentDialog* {
       return new CWKroRepeatDlg(context.mainWindow, context.raiseMainWindow, context.Link(AppThreadId::Engine));
     }},
    {DLG_TCP_CONTROL,
     [](const CWDialogContext& context) -> CWResidentDialog* {
       return new CWKroTCPControlDlg(context.mainWindow, context.raiseMainWindow);
     }},
    {DLG_INPUT, MakeInputDlg},
    {DLG_INPUT_PROC,
     [](const CWDialogContext& context) -> CWResidentDialog* {
       return new CWKroInputProcDlg(context.mainWindow, context.raiseMainWindow, context.Link(AppThreadId::Engine));
     }},
    {DLG_ERROR_LOG,
     [](const CWDialogContext& context) -> CWResidentDialog* { return new CWKroErrorLogDlg(context.mainWindow); }},
    {DLG_USER_MATH,
     [](const CWDialogContext& context) -> CWResidentDialog* {
       return new CWKroUserMathDlg(context.mainWindow, context.raiseMainWindow, context.Link(AppThreadId::Engine),
                                   context.Link(AppThreadId::UserMath), *context.chooser);
     }},
};
static_assert(CoversCodeRange(kResidentDialogs, &ResidentDialogMaker::dialog, DLG_ACTIVE_PLOTS, kLastShownDialog,
                              {DLG_SAVE_SETTINGS, DLG_RECALL_SETTINGS}),
              "one row for each dialog that IsShownDialog accepts but the file dialogs");

}  // namespace

std::vector<CWResidentDialogRow> ResidentDialogRows() {
  std::vector<CWResidentDialogRow> rows;
  for (const ResidentDialogMaker& row : kResidentDialogs) rows.push_back({row.dialog, row.make});
  return rows;
}
