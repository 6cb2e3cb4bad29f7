/*
 * Opens three receiver dialogs through the dialog host, with a parameter store standing in for the
 * engine. The records are preset first, then each dialog is shown by message and must become
 * visible after a single read from the store. The resource block count finally shows that the NR
 * record reached its field.
 */
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

#include "app/CWKroDialogHost.h"
#include "app/UIDialogIds.h"
#include "app/dialogs/CWKroLTERcvrDlg.h"
#include "app/dialogs/CWKroNRRcvrDlg.h"
#include "app/dialogs/CWKroWLANRcvrDlg.h"
#include "app/forms/CJSettingsChainGate.h"
#include "app/forms/ParamStoreThread.h"
#include "core/ThreadMessages.h"
#include "engine/EngineTypes.h"
#include "support/CapturedErrors.h"
#include "support/RecordingWindowPort.h"

// The 802.11a, LTE and NR receiver dialogs are the application's dialogs 3, 4 and 5: the UI manager's
// show by number opens each offscreen with the engine's record.

namespace {

class OFDMRowsGate : public CJSettingsChainGate {
 public:
  bool RefuseWhileChainRuns() override { return false; }
};

// The cast gives null both for a missing dialog and for one of another type, so either fails the
// check.
template <class Dialog>
bool OFDMRowIs(CWKroDialogHost& host, int dialog) {
  return dynamic_cast<Dialog*>(host.Get(dialog)) != nullptr;
}

}  // namespace

TEST(OFDMRcvrDialogRows, EachOpensFromTheHostByItsNumber) {
  CapturedErrors errors;
  QWidget mainWindow;
  RecordingWindowPort mainPort;
  ParamStoreThread engine("engine");
  engine.Start(mainPort);
  engine.Preset(ENGINE_PARAM_WLAN, CJWLANaRcvrMgrSettings{{}, true});
  engine.Preset(ENGINE_PARAM_LTE, CJLTERcvrMgrSettings{{}, true});
  CJNRRcvrMgrSettings nr;
  nr.valid = true;
  // A value to look for in the dialog: 52 here must appear as the text "52" at the end.
  nr.numResourceBlocks = 52;
  engine.Preset(ENGINE_PARAM_NR, nr);
  CWDialogContext context;
  context.mainWindow = &mainWindow;
  context.mainPort = &mainPort;
  context.raiseMainWindow = [] {};
  context.thread = [&engine](AppThreadId id) -> CWUIThread* { return id == AppThreadId::Engine ? &engine : nullptr; };
  OFDMRowsGate gate;
  CWKroDialogHost host(context, gate);
  EXPECT_TRUE(OFDMRowIs<CWKroWLANRcvrDlg>(host, DLG_WLAN_RCVR));
  EXPECT_TRUE(OFDMRowIs<CWKroLTERcvrDlg>(host, DLG_LTE_RCVR));
  // Fatal, unlike the two checks above, because the last text check dereferences this cast without
  // testing it.
  ASSERT_TRUE(OFDMRowIs<CWKroNRRcvrDlg>(host, DLG_NR_RCVR));

  int gets = 0;
  for (const int dialog : {DLG_WLAN_RCVR, DLG_LTE_RCVR, DLG_NR_RCVR}) {
    host.OnMessage(MSG_SHOW_DIALOG, static_cast<std::uintptr_t>(dialog));
    EXPECT_TRUE(host.Get(dialog)->isVisible()) << dialog;
    // The running count goes 1, 2, 3, so it also proves that creating the dialogs above read
    // nothing.
    EXPECT_EQ(engine.Gets(), ++gets) << dialog;
  }
  EXPECT_EQ(dynamic_cast<CWKroNRRcvrDlg*>(host.Get(DLG_NR_RCVR))->resourceBlocks->text(), "52");
  EXPECT_TRUE(errors.Take().empty());
}
