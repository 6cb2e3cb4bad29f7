/*
 * Holds the compile-time table that ties the number of each resident dialog to the kind of
 * instrument it works with and to a function that creates it. ResidentDialogRows copies the table
 * into a vector, and each maker later takes from its CWDialogContext the main window, thread links
 * and file chooser that its dialog needs. IsRefreshedDialog answers from the instrument column of
 * the same table. Static assertions compare the table with the dialog numbers and with the
 * receiver table, so a missing or misplaced row stops the build.
 */
#include "app/ResidentDialogTable.h"

#include <algorithm>
#include <iterator>

#include "app/AppReceiverTable.h"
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

// The context must have its mainPort set, since it is dereferenced here.
CWResidentDialog* MakeActivePlotsDlg(const CWDialogContext& context) {
  // The context is captured by copy because the dialog keeps the link and calls it after this
  // function has returned. Each call looks the thread up anew, so the link has a null thread until
  // that window's thread runs.
  auto link = [context](WindowId window) {
    return CJWindowLink{context.Thread(ThreadOfWindow(window)),
                        GetWindowStateIds(GetWindowTableEntry(window).controller).visible};
  };
  return new CWKroActivePlotsDlg(context.mainWindow, context.raiseMainWindow, link, *context.mainPort);
}

// The context must have its chooser set. The links are completed before they are moved into the
// dialog.
CWResidentDialog* MakeInputDlg(const CWDialogContext& context) {
  CJInputForm::Links links{context.Link(AppThreadId::Engine), context.Link(AppThreadId::DataManager), {}, {}};
  // Put into the engine's queue ahead of the receiver's preset; the engine reports it to the main window.
  links.selectFileInput = [engine = links.engine] {
    // While the engine does not run the link gives null and the selection is dropped. The call
    // does not wait for the engine to act on it.
    if (CWUIThread* const thread = engine()) thread->SetParamNoWait(kEngineInputType, int{INPUT_TYPE_FILE});
  };
  return new CWKroInputDlg(context.mainWindow, context.raiseMainWindow, std::move(links), *context.chooser);
}

CWResidentDialog* MakeIIOConnDlg(const CWDialogContext& context) {
  // ListURIs is passed as a function, not called, so no scan runs here.
  return new CWUIInstrConnDlg(context.mainWindow, context.raiseMainWindow, CJIIOUSBScanner::ListURIs);
}

CWResidentDialog* MakeACEConnDlg(const CWDialogContext& context) {
  return new CWUIInstrACELocalConnDlg(context.mainWindow, context.raiseMainWindow, *context.chooser);
}

// The IIO board dialogs, from their layouts in dialog number order.
template <int dialog>
CWResidentDialog* MakeIIOBoardDlg(const CWDialogContext& context) {
  // The number is turned into an index from 0: DLG_AD936X (19) gives 0, DLG_AD9467 (24) gives 5
  // and DLG_FMCDAQ2 (25) gives 6. The layouts must therefore follow the numbers in UIDialogIds.h,
  // whatever the order of the rows below; renumbering a board dialog means moving its layout too.
  return new CWIIOBoardDlg(IIOBoardLayouts()[dialog - DLG_AD936X], context.mainWindow, context.raiseMainWindow);
}

// The board is a template argument because a row stores a plain function pointer, which has no
// room for a captured value.
template <CJACERcvrForm::Board board>
CWResidentDialog* MakeACERcvrDlg(const CWDialogContext& context) {
  return new CWACERcvrDlg(board, context.mainWindow, context.raiseMainWindow);
}

// The receiver dialogs: each selects its receiver on the engine, which reports it to the main window.
template <class Dialog>
CWResidentDialog* MakeRcvrDlg(const CWDialogContext& context) {
  // Fits dialogs whose constructor takes just these three arguments; one that needs more has its
  // own maker in the table.
  return new Dialog(context.mainWindow, context.raiseMainWindow, context.Link(AppThreadId::Engine));
}

// A row of the table below: made by a plain function, so that the table is known at compile time.
struct ResidentDialogMaker {
  int dialog;
  CWDialogInstrument instrument;
  // Functions and lambdas without captures convert to this pointer; a lambda that captures does
  // not compile here. The dialog is created with new, and the main window passed to it is its
  // owner.
  CWResidentDialog* (*make)(const CWDialogContext&);
};

using enum CWDialogInstrument;

// In the order of creation: the receivers' dialogs stand together in dialog number order.
constexpr ResidentDialogMaker kResidentDialogs[] = {
    {DLG_ACTIVE_PLOTS, NoInstrument, MakeActivePlotsDlg},
    {DLG_INPUT, NoInstrument, MakeInputDlg},
    {DLG_INPUT_PROC, NoInstrument,
     [](const CWDialogContext& context) -> CWResidentDialog* {
       return new CWKroInputProcDlg(context.mainWindow, context.raiseMainWindow, context.Link(AppThreadId::Engine));
     }},
    {DLG_REPEAT, NoInstrument,
     [](const CWDialogContext& context) -> CWResidentDialog* {
       return new CWKroRepeatDlg(context.mainWindow, context.raiseMainWindow, context.Link(AppThreadId::Engine));
     }},
    {DLG_WLAN_RCVR, NoInstrument, MakeRcvrDlg<CWKroWLANRcvrDlg>},
    {DLG_LTE_RCVR, NoInstrument, MakeRcvrDlg<CWKroLTERcvrDlg>},
    {DLG_NR_RCVR, NoInstrument, MakeRcvrDlg<CWKroNRRcvrDlg>},
    {DLG_BT_RCVR, NoInstrument, MakeRcvrDlg<CWKroBTRcvrDlg>},
    {DLG_PSK_RCVR, NoInstrument, MakeRcvrDlg<CWKroPSKRcvrDlg>},
    {DLG_DVB_RCVR, NoInstrument, MakeRcvrDlg<CWKroDvbRcvrDlg>},
    {DLG_DOCSIS_RCVR, NoInstrument, MakeRcvrDlg<CWKroDocsisRcvrDlg>},
    {DLG_FSK_RCVR, NoInstrument, MakeRcvrDlg<CWKroFSKRcvrDlg>},
    {DLG_GSM_RCVR, NoInstrument, MakeRcvrDlg<CWKroGSMRcvrDlg>},
    {DLG_CORR_RCVR, NoInstrument,
     [](const CWDialogContext& context) -> CWResidentDialog* {
       // This receiver also needs the data manager's link and the file chooser, so MakeRcvrDlg
       // cannot make it.
       return new CWKroCorrRcvrDlg(context.mainWindow, context.raiseMainWindow, context.Link(AppThreadId::Engine),
                                   context.Link(AppThreadId::DataManager), *context.chooser);
     }},
    // The stepped analyser's Apply leaves the receiver type to the main window's menu.
    {DLG_STEPSA_RCVR, NoInstrument,
     [](const CWDialogContext& context) -> CWResidentDialog* {
       return new CWKroStepSARcvrDlg(context.mainWindow, context.raiseMainWindow, context.Link(AppThreadId::Engine));
     }},
    {DLG_TCP_CONTROL, NoInstrument,
     [](const CWDialogContext& context) -> CWResidentDialog* {
       return new CWKroTCPControlDlg(context.mainWindow, context.raiseMainWindow);
     }},
    {DLG_ERROR_LOG, NoInstrument,
     [](const CWDialogContext& context) -> CWResidentDialog* { return new CWKroErrorLogDlg(context.mainWindow); }},
    {DLG_USER_MATH, NoInstrument,
     [](const CWDialogContext& context) -> CWResidentDialog* {
       // Linked to two threads, the engine and UserMath, each looked up when the dialog needs it.
       return new CWKroUserMathDlg(context.mainWindow, context.raiseMainWindow, context.Link(AppThreadId::Engine),
                                   context.Link(AppThreadId::UserMath), *context.chooser);
     }},
    {DLG_AD936X, IIOBoard, MakeIIOBoardDlg<DLG_AD936X>},
    {DLG_AD937X, IIOBoard, MakeIIOBoardDlg<DLG_AD937X>},
    {DLG_ADRV9009, IIOBoard, MakeIIOBoardDlg<DLG_ADRV9009>},
    {DLG_AD9081, IIOBoard, MakeIIOBoardDlg<DLG_AD9081>},
    {DLG_AD9082, IIOBoard, MakeIIOBoardDlg<DLG_AD9082>},
    {DLG_FMCDAQ2, IIOBoard, MakeIIOBoardDlg<DLG_FMCDAQ2>},
    {DLG_AD9467, IIOBoard, MakeIIOBoardDlg<DLG_AD9467>},
    {DLG_IIO_CONN, IIOConnection, MakeIIOConnDlg},
    {DLG_ACE_CONN, ACEConnection, MakeACEConnDlg},
    {DLG_ACE_AD908X, ACEBoard, MakeACERcvrDlg<CJACERcvrForm::Board::AD908x>},
    {DLG_ACE_ADRV9040, ACEBoard, MakeACERcvrDlg<CJACERcvrForm::Board::ADRV9040>},
};
// The numbers run from 1 to 31; without the two file dialogs, 16 and 17, that makes 29 rows. A new
// dialog number needs both its row and, if it is the highest, a new kLastShownDialog.
static_assert(CoversCodeRange(kResidentDialogs, &ResidentDialogMaker::dialog, DLG_ACTIVE_PLOTS, kLastShownDialog,
                              {DLG_SAVE_SETTINGS, DLG_RECALL_SETTINGS}),
              "one row for each dialog that IsShownDialog accepts but the file dialogs");

// Whether the receivers' dialogs (the receiver table's) stand together in the table, in dialog number
// order.
constexpr bool ReceiverDialogsStandTogetherInOrder() {
  constexpr auto receivers = AppReceiversBy<&AppReceiverRow::dialog>();
  // Finds the row of the lowest receiver dialog number. If there is none, first is the end of the
  // table and the length check below fails.
  const auto* first = std::ranges::find(kResidentDialogs, receivers.front().dialog, &ResidentDialogMaker::dialog);
  // std::equal reads as many rows as there are receivers without knowing where the table ends.
  // With ten receivers and five rows left it would run past the array, so the length is checked
  // first.
  if (std::end(kResidentDialogs) - first < static_cast<std::ptrdiff_t>(receivers.size())) return false;
  return std::equal(receivers.begin(), receivers.end(), first,
                    [](const AppReceiverRow& receiver, const ResidentDialogMaker& row) {
                      return receiver.dialog == row.dialog;
                    });
}
static_assert(ReceiverDialogsStandTogetherInOrder(),
              "the receivers' dialogs are created together, in dialog number order");

}  // namespace

std::vector<CWResidentDialogRow> ResidentDialogRows() {
  std::vector<CWResidentDialogRow> rows;
  // The plain function pointer becomes a std::function here, which the constexpr table could not
  // hold.
  for (const ResidentDialogMaker& row : kResidentDialogs) rows.push_back({row.dialog, row.instrument, row.make});
  return rows;
}

// True for the rows of the two board kinds, such as DLG_AD9081. The connection dialogs give false,
// and so does a number without a row.
bool IsRefreshedDialog(int dialog) {
  return std::ranges::any_of(kResidentDialogs, [dialog](const ResidentDialogMaker& row) {
    return row.dialog == dialog && (row.instrument == IIOBoard || row.instrument == ACEBoard);
  });
}
