/*
 * Drives the receiver dialogs through their own widgets and checks what reaches the engine. The
 * fixture seeds the rig's engine with a settings record for each receiver type, and each dialog is
 * built on the rig's link and shown with ShowResident, which fills it from that record. A
 * successful Apply stores the record, posts the receiver type, hides the dialog and calls the
 * raise callback, while a refused entry leaves the dialog open and queues an error. The tests then
 * read the rig's stored records, its lists of posted types and sets, and its errors.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/CWKroBTRcvrDlg.h"
#include "app/dialogs/CWKroDocsisRcvrDlg.h"
#include "app/dialogs/CWKroDvbRcvrDlg.h"
#include "app/dialogs/CWKroFSKRcvrDlg.h"
#include "app/dialogs/CWKroGSMRcvrDlg.h"
#include "app/dialogs/CWKroLTERcvrDlg.h"
#include "app/dialogs/CWKroNRRcvrDlg.h"
#include "app/dialogs/CWKroPSKRcvrDlg.h"
#include "app/dialogs/CWKroWLANRcvrDlg.h"
#include "app/dialogs/CWUnitsButton.h"
#include "app/dialogs/DialogShots.h"
#include "app/dialogs/DialogTyping.h"
#include "app/forms/RcvrFormRig.h"
#include "engine/EngineTypes.h"

namespace {

// Dialogs are locals of the test bodies with mainWindow_ as parent, so they are gone before the
// fixture's members. A dialog on the stack must not outlive that order, because a parent widget
// deletes the children it still has.
class RcvrDialogs : public ::testing::Test {
 protected:
  RcvrDialogs() {
    rig_.engine.Preset(ENGINE_PARAM_SETTINGS, CWKroEngineSettings{});
    rig_.engine.Preset(ENGINE_PARAM_PSK, CJPSKRcvrMgrSettings{});
    rig_.engine.Preset(ENGINE_PARAM_DVB, CJDvbRcvrMgrSettings{});
    rig_.engine.Preset(ENGINE_PARAM_DOCSIS, CJDocsisRcvrMgrSettings{});
    rig_.engine.Preset(ENGINE_PARAM_BT, CJBTRcvrMgrSettings{});
    rig_.engine.Preset(ENGINE_PARAM_FSK, CJFSKRcvrMgrSettings{});
    rig_.engine.Preset(ENGINE_PARAM_GSM, CJGSMRcvrMgrSettings{});
    rig_.engine.Preset(ENGINE_PARAM_WLAN, CJWLANaRcvrMgrSettings{});
    // This record stays as constructed, without a valid flag being set; the LTE test relies on it
    // to see lists without a selection.
    rig_.engine.Preset(ENGINE_PARAM_LTE, CJLTERcvrMgrSettings{});
    // NR needs a record marked valid with a recognisable count: 106 must appear in the edit and
    // come back unchanged from an Apply that edits nothing.
    CJNRRcvrMgrSettings nr;
    nr.valid = true;
    nr.numResourceBlocks = 106;
    rig_.engine.Preset(ENGINE_PARAM_NR, nr);
    mainWindow_.setGeometry(10, 50, 800, 800);
    mainWindow_.show();
  }
  // The callback holds the fixture's pointer, so it may be called only while the fixture lives.
  std::function<void()> Raise() {
    return [this] { ++raises_; };
  }
  // Shows the dialog as the UI manager does, applies, and checks that it hid and raised the main window.
  void ShowAndApply(CWRcvrDialog& dialog, const char* title) {
    // The title serves as expected caption, screenshot name and failure label, so a changed
    // caption must be changed in the calls too.
    dialog.ShowResident();
    EXPECT_TRUE(dialog.isVisible()) << title;
    EXPECT_EQ(dialog.windowTitle().toStdString(), title);
    SaveShotIfAsked(dialog, title);
    // The counter runs on through a test with several dialogs, so the check is on the difference:
    // the second dialog of a test takes it from 1 to 2.
    const int raisesBefore = raises_;
    dialog.applyButton->click();
    EXPECT_FALSE(dialog.isVisible()) << title;
    EXPECT_EQ(raises_, raisesBefore + 1) << title;
  }
  // Picks a list's item as the user does.
  static void PickItem(QComboBox* list, int index) {
    // QComboBox sends activated only for a user's choice, not for setCurrentIndex, so the signal
    // is emitted by hand after the index is set.
    list->setCurrentIndex(index);
    emit list->activated(index);
  }

  RcvrFormRig rig_;
  QWidget mainWindow_;
  int raises_ = 0;
};

}  // namespace

// The posted types must appear in the order of the Apply clicks, one for each dialog. FSK is shown
// and edited before ShowAndApply, which calls ShowResident again on the visible dialog; the 9600
// read back (9.6 in kHz) proves that the typed rate outlasts the second show.
TEST_F(RcvrDialogs, EachApplyHidesRaisesAndPostsItsReceiverType) {
  CWKroPSKRcvrDlg psk(&mainWindow_, Raise(), rig_.link);
  ShowAndApply(psk, "PSK / QAM Control");
  CWKroDocsisRcvrDlg docsis(&mainWindow_, Raise(), rig_.link);
  ShowAndApply(docsis, "DOCSIS Control");
  CWKroDvbRcvrDlg dvb(&mainWindow_, Raise(), rig_.link);
  ShowAndApply(dvb, "DVB Control");
  CWKroBTRcvrDlg bt(&mainWindow_, Raise(), rig_.link);
  ShowAndApply(bt, "Bluetooth Control");
  CWKroFSKRcvrDlg fsk(&mainWindow_, Raise(), rig_.link);
  fsk.ShowResident();
  QTest::keyClicks(fsk.symbolRate, "9.6");
  fsk.rateUnits->SetUnitCode(CJUnitsModel::kKHz);
  emit fsk.rateUnits->clicked();
  ShowAndApply(fsk, "FSK Receiver");
  CWKroGSMRcvrDlg gsm(&mainWindow_, Raise(), rig_.link);
  ShowAndApply(gsm, "GSM Receiver");
  EXPECT_EQ(rig_.SelectedRcvrTypes(), (std::vector<int>{RCVR_TYPE_PSK, RCVR_TYPE_DOCSIS, RCVR_TYPE_DVB, RCVR_TYPE_BT,
                                                      RCVR_TYPE_FSK, RCVR_TYPE_GSM}));
  EXPECT_EQ(rig_.engine.Stored<CJGSMRcvrMgrSettings>(ENGINE_PARAM_GSM).numTimeslots, 7);
  EXPECT_DOUBLE_EQ(rig_.engine.Stored<CJFSKRcvrMgrSettings>(ENGINE_PARAM_FSK).symbolRateSps, 9600.0);
  EXPECT_TRUE(rig_.errors.Take().empty());
}

// A rate typed with its unit letter; "abc" keeps the dialog open and sends nothing.
TEST_F(RcvrDialogs, PSKRateTypedIntoTheDialogTravelsWithItsUnit) {
  CWKroPSKRcvrDlg psk(&mainWindow_, Raise(), rig_.link);
  psk.ShowResident();
  EXPECT_EQ(psk.symbolRate->text(), "0.0");
  EXPECT_EQ(psk.rateUnits->text(), "sps");
  // Without the selection the keys would be added to the "0.0" already shown instead of replacing
  // it.
  psk.symbolRate->selectAll();
  QTest::keyClicks(psk.symbolRate, "abc");
  psk.applyButton->click();
  EXPECT_TRUE(psk.isVisible());
  // Take also empties the list, so this error does not carry over to later checks.
  EXPECT_EQ(rig_.errors.Take().size(), 1u);
  EXPECT_TRUE(rig_.SelectedRcvrTypes().empty());

  psk.symbolRate->selectAll();
  QTest::keyClicks(psk.symbolRate, "2.5");
  // The number is typed first and its unit chosen afterwards: 2.5 with this unit must be stored as
  // 2.5e6.
  psk.rateUnits->SetUnitCode(CJUnitsModel::kMsps2);
  emit psk.rateUnits->clicked();
  // List position and stored code differ by one here: index 1 is sent as symbolType 2.
  psk.symbolType->setCurrentIndex(1);
  emit psk.symbolType->activated(1);
  psk.applyButton->click();
  EXPECT_FALSE(psk.isVisible());
  const CJPSKRcvrMgrSettings sent = rig_.engine.Stored<CJPSKRcvrMgrSettings>(ENGINE_PARAM_PSK);
  EXPECT_DOUBLE_EQ(sent.symbolRateSps, 2.5e6);
  EXPECT_EQ(sent.symbolType, 2);
}

TEST_F(RcvrDialogs, MakeGammasFillsTheEditsWithoutSending) {
  CWKroDvbRcvrDlg dvb(&mainWindow_, Raise(), rig_.link);
  dvb.ShowResident();
  dvb.standard->setCurrentIndex(1);
  emit dvb.standard->activated(1);
  dvb.symbolType->setCurrentIndex(6);
  emit dvb.symbolType->activated(6);
  // The button works from the standard and symbol type picked in the dialog, not yet applied.
  // Three of the seven edits get computed ratios and the other four read 1.0.
  dvb.makeGammasButton->click();
  std::vector<std::string> texts;
  for (const QLineEdit* gamma : dvb.gammas) texts.push_back(gamma->text().toStdString());
  EXPECT_EQ(texts, (std::vector<std::string>{"2.400", "4.300", "7.000", "1.0", "1.0", "1.0", "1.0"}));
  EXPECT_TRUE(dvb.isVisible());
  // The engine's record must not have taken over the picked symbol type, since Apply was not
  // clicked.
  EXPECT_FALSE(rig_.engine.Stored<CJDvbRcvrMgrSettings>(ENGINE_PARAM_DVB).symbolType == SYMBOL_64APSK);
}

// All three dialogs exist before the first Apply, so this also shows that they do not post for one
// another.
TEST_F(RcvrDialogs, EachOFDMApplyHidesRaisesAndPostsItsReceiverType) {
  CWKroWLANRcvrDlg wlan(&mainWindow_, Raise(), rig_.link);
  CWKroLTERcvrDlg lte(&mainWindow_, Raise(), rig_.link);
  CWKroNRRcvrDlg nr(&mainWindow_, Raise(), rig_.link);
  ShowAndApply(wlan, "802.11a/g Control");
  ShowAndApply(lte, "LTE Control");
  ShowAndApply(nr, "NR Control");
  EXPECT_EQ(rig_.SelectedRcvrTypes(), (std::vector<int>{RCVR_TYPE_WLAN, RCVR_TYPE_LTE, RCVR_TYPE_NR}));
  // The log opens with set 1; after that each dialog leaves a set under its own number (3, 4, 5)
  // followed by a nowait 14. The comparison is exact, so an additional or reordered set fails it.
  EXPECT_EQ(rig_.EngineSets(), (std::vector<std::string>{"engine set 1", "engine set 3", "engine nowait 14",
                                                          "engine set 4", "engine nowait 14", "engine set 5",
                                                          "engine nowait 14"}));
  EXPECT_EQ(rig_.engine.Stored<CJNRRcvrMgrSettings>(ENGINE_PARAM_NR).numResourceBlocks, 106);
  EXPECT_TRUE(rig_.errors.Take().empty());
}

// The engine held an invalid record: the lists stay without selection and Apply sends the defaults.
TEST_F(RcvrDialogs, LTEListsStayEmptyUntilAValidRecordIsShown) {
  CWKroLTERcvrDlg lte(&mainWindow_, Raise(), rig_.link);
  lte.ShowResident();
  for (const QComboBox* list : lte.lists) EXPECT_EQ(list->currentIndex(), -1);
  // One list is picked while the others still stand at -1, and Apply must cope with that mix.
  PickItem(lte.lists[4], 1);
  lte.applyButton->click();
  const CJLTERcvrMgrSettings sent = rig_.engine.Stored<CJLTERcvrMgrSettings>(ENGINE_PARAM_LTE);
  EXPECT_EQ(sent.bandwidth, 2);
  EXPECT_EQ(sent.eqType, 0);

  // The Apply above replaced the engine's record with a valid one, so this second show finds a
  // selection for every list.
  lte.ShowResident();
  for (const QComboBox* list : lte.lists) EXPECT_NE(list->currentIndex(), -1);
}

TEST_F(RcvrDialogs, WLANRulesShowInTheBoxes) {
  CWKroWLANRcvrDlg wlan(&mainWindow_, Raise(), rig_.link);
  wlan.ShowResident();
  wlan.autoDetect->click();
  ASSERT_TRUE(wlan.autoDetect->isChecked());
  PickItem(wlan.bitRate, 3);
  EXPECT_FALSE(wlan.autoDetect->isChecked());
  // Automatic detection is checked again so that the next uncheck can come only from the typed
  // symbol count.
  wlan.autoDetect->click();
  TypeInto(wlan.numSymbols, "20");
  EXPECT_FALSE(wlan.autoDetect->isChecked());
  EXPECT_FALSE(wlan.measureBER->isChecked());
  // Item 0 may already be the current one, in which case only the emitted activated tells the
  // dialog of the choice.
  PickItem(wlan.bitLocation, 0);
  EXPECT_TRUE(wlan.measureBER->isChecked());
  wlan.applyButton->click();
  const CJWLANaRcvrMgrSettings sent = rig_.engine.Stored<CJWLANaRcvrMgrSettings>(ENGINE_PARAM_WLAN);
  // The bit rate is stored as index plus one (3 becomes 4), whereas the bit location is stored as
  // the index itself.
  EXPECT_EQ(sent.bitRate, 4);
  EXPECT_EQ(sent.numSymbolsPerFrame, 20);
  EXPECT_TRUE(sent.berOn);
  EXPECT_EQ(sent.berBitLocation, 0);
}

TEST_F(RcvrDialogs, NRShowsTheLimitsAndRefusesACountAboveThem) {
  CWKroNRRcvrDlg nr(&mainWindow_, Raise(), rig_.link);
  // The limits are filled in by the constructor, before any record is shown.
  EXPECT_EQ(nr.minResourceBlocks->text(), "24");
  EXPECT_EQ(nr.maxResourceBlocks->text(), "275");
  nr.ShowResident();
  EXPECT_EQ(nr.resourceBlocks->text(), "106");
  EXPECT_TRUE(nr.autoPointA->isChecked());
  // The spacing at index 4, stored as type 5, lowers the maximum from 275 to 138. So 139 is the
  // smallest count refused and 138, typed later, the largest accepted.
  PickItem(nr.spacing, 4);
  EXPECT_EQ(nr.minResourceBlocks->text(), "24");
  EXPECT_EQ(nr.maxResourceBlocks->text(), "138");
  TypeInto(nr.resourceBlocks, "139");
  nr.applyButton->click();
  EXPECT_TRUE(nr.isVisible());
  const std::vector<CJError> errors = rig_.errors.Take();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].GetMessage(), "The number of resource blocks is greater than the maximum.");
  EXPECT_TRUE(rig_.SelectedRcvrTypes().empty());

  TypeInto(nr.resourceBlocks, "138");
  TypeInto(nr.pointA, "-1.5");
  EXPECT_FALSE(nr.autoPointA->isChecked());
  // Checking the box again keeps the typed -1.5; changing the unit then unchecks it just as typing
  // did, and the value is sent as -1.5 kHz, which is -1500 Hz.
  nr.autoPointA->click();
  nr.pointAUnits->SetUnitCode(CJUnitsModel::kKHz);
  emit nr.pointAUnits->clicked();
  EXPECT_FALSE(nr.autoPointA->isChecked());
  nr.applyButton->click();
  EXPECT_FALSE(nr.isVisible());
  const CJNRRcvrMgrSettings sent = rig_.engine.Stored<CJNRRcvrMgrSettings>(ENGINE_PARAM_NR);
  EXPECT_EQ(sent.numResourceBlocks, 138);
  EXPECT_EQ(sent.subcarrierSpacingType, 5);
  EXPECT_FALSE(sent.autoPointA);
  EXPECT_DOUBLE_EQ(sent.pointAHz, -1500.0);
}
