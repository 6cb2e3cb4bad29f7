/*
 * Takes the DOCSIS, FSK, GSM and Bluetooth receiver forms through the cycle of showing, editing
 * and applying. A test puts a record into the rig's engine with Preset, OnShow copies it into the
 * form state, the test edits that state, and OnApply sends a record back. The rig logs what
 * reaches the engine, so the tests can check that the record goes out first and the receiver type,
 * parameter 14, second.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/forms/CJBTRcvrForm.h"
#include "app/forms/CJDocsisRcvrForm.h"
#include "app/forms/CJFSKRcvrForm.h"
#include "app/forms/CJGSMRcvrForm.h"
#include "app/forms/RcvrFormRig.h"
#include "dsp/CJSymbol.h"
#include "engine/EngineTypes.h"

// The forms of the DOCSIS, FSK, GSM and Bluetooth receiver dialogs.

TEST(DocsisRcvrForm, ListsPairItemsWithCodesBothWays) {
  RcvrFormRig rig;
  CJDocsisRcvrForm form(rig.link);
  CJFormState& state = form.State();
  EXPECT_EQ(state.GetItems(CJDocsisRcvrForm::kDirection), (std::vector<std::string>{"Downstream", "Upstream"}));
  EXPECT_EQ(state.GetItems(CJDocsisRcvrForm::kModulation),
            (std::vector<std::string>{"QPSK", "16-QAM", "64-QAM", "256-QAM"}));
  // Positions in the list and codes in the record differ, so an index has to pass through the
  // table: item 1, 16-QAM, is code 12, and 12 leads back to item 1.
  const int modulations[] = {2, 12, 13, 14};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(CJDocsisRcvrForm::Modulations().CodeAt(k, 0), modulations[k]);
    EXPECT_EQ(CJDocsisRcvrForm::Modulations().IndexOf(modulations[k]), k);
  }
  // The directions run against their codes: item 0, Downstream, is 2 and item 1, Upstream, is 1.
  // Sending the index plus one would swap them.
  EXPECT_EQ(CJDocsisRcvrForm::Directions().CodeAt(0, 0), 2);
  EXPECT_EQ(CJDocsisRcvrForm::Directions().CodeAt(1, 0), 1);
}

// The version, which the dialog does not show, goes out as the engine held it; a signal other than 1
// shows "Downstream", a symbol type without an item keeps the modulation.
TEST(DocsisRcvrForm, ShowThenApplyKeepsTheVersionAndSelectsTheReceiver) {
  RcvrFormRig rig;
  CJDocsisRcvrForm form(rig.link);
  CJFormState& state = form.State();
  CJDocsisRcvrMgrSettings held;
  held.version = 3;
  held.signal = CJDocsisRcvrMgrSettings::kSignalUpstream;
  held.symbolType = SYMBOL_16QAM;
  held.iqImbalanceCorrectionOn = true;
  rig.engine.Preset(ENGINE_PARAM_DOCSIS, held);
  form.OnShow();
  EXPECT_EQ(state.GetIndex(CJDocsisRcvrForm::kDirection), 1);
  EXPECT_EQ(state.GetIndex(CJDocsisRcvrForm::kModulation), 1);
  ASSERT_TRUE(form.OnApply());
  EXPECT_EQ(rig.engine.Stored<CJDocsisRcvrMgrSettings>(ENGINE_PARAM_DOCSIS), held);
  EXPECT_EQ(rig.EngineSets(), (std::vector<std::string>{"engine set 9", "engine nowait 14"}));
  EXPECT_EQ(rig.engine.Stored<int>(ENGINE_PARAM_RCVR_TYPE), RCVR_TYPE_DOCSIS);
  EXPECT_EQ(rig.SelectedRcvrTypes(), std::vector<int>{RCVR_TYPE_DOCSIS});

  // The form still has item 1 selected in both lists from the first show, so a direction of 0 and
  // a modulation of 1 tell a changed selection from a kept one.
  held.signal = 0;
  held.symbolType = SYMBOL_8PSK;
  rig.engine.Preset(ENGINE_PARAM_DOCSIS, held);
  form.OnShow();
  EXPECT_EQ(state.GetIndex(CJDocsisRcvrForm::kDirection), 0);
  EXPECT_EQ(state.GetIndex(CJDocsisRcvrForm::kModulation), 1);
  // With nothing selected there is no code to look up, and Apply sends 64-QAM rather than the
  // 8-PSK that the engine holds.
  state.SetIndex(CJDocsisRcvrForm::kModulation, -1);
  ASSERT_TRUE(form.OnApply());
  EXPECT_EQ(rig.engine.Stored<CJDocsisRcvrMgrSettings>(ENGINE_PARAM_DOCSIS).symbolType, SYMBOL_64QAM);
}

TEST(FSKRcvrForm, ShowsTheRateInFrequencyUnitsAndSendsItBack) {
  RcvrFormRig rig;
  CJFSKRcvrForm form(rig.link);
  CJFormState& state = form.State();
  EXPECT_EQ(state.GetItems(CJFSKRcvrForm::kSymbolType),
            (std::vector<std::string>{"2-level FSK", "4-level FSK", "8-level FSK"}));
  // This is the unit before any show. The kHz seen further down therefore comes from OnShow.
  EXPECT_STREQ(state.Units(CJFSKRcvrForm::kRateUnits).GetLabel(), "MHz");
  CJFSKRcvrMgrSettings held;
  held.symbolType = SYMBOL_FSK8;
  held.symbolRateSps = 9600.0;
  rig.engine.Preset(ENGINE_PARAM_FSK, held);
  form.OnShow();  // not valid: nothing shown
  EXPECT_EQ(state.GetText(CJFSKRcvrForm::kSymbolRate), "");
  // Only this flag differs between the two shows, so the texts that now appear depend on it alone.
  held.valid = true;
  rig.engine.Preset(ENGINE_PARAM_FSK, held);
  form.OnShow();
  EXPECT_EQ(state.GetIndex(CJFSKRcvrForm::kSymbolType), 2);
  EXPECT_EQ(state.GetText(CJFSKRcvrForm::kSymbolRate), "9.600");
  EXPECT_STREQ(state.Units(CJFSKRcvrForm::kRateUnits).GetLabel(), "kHz");

  // The text is read in the unit that the show selected: 9.6 kHz is 9600 symbols per second. Had
  // the unit stayed at MHz, the record would hold 9.6 million.
  state.SetText(CJFSKRcvrForm::kSymbolRate, "9.6");
  ASSERT_TRUE(form.OnApply());
  const CJFSKRcvrMgrSettings sent = rig.engine.Stored<CJFSKRcvrMgrSettings>(ENGINE_PARAM_FSK);
  EXPECT_TRUE(sent.valid);
  EXPECT_EQ(sent.symbolType, SYMBOL_FSK8);
  EXPECT_DOUBLE_EQ(sent.symbolRateSps, 9600.0);
  EXPECT_EQ(rig.EngineSets(), (std::vector<std::string>{"engine set 10", "engine nowait 14"}));
  EXPECT_EQ(rig.SelectedRcvrTypes(), std::vector<int>{RCVR_TYPE_FSK});

  // Unlike the DOCSIS modulation, a symbol type without an item falls back to the first one here.
  // Item 2 was selected before, so a kept selection would fail.
  held.symbolType = 99;
  rig.engine.Preset(ENGINE_PARAM_FSK, held);
  form.OnShow();
  EXPECT_EQ(state.GetIndex(CJFSKRcvrForm::kSymbolType), 0);
}

// A unit letter typed into the rate switches the unit and leaves the number.
TEST(FSKRcvrForm, AUnitLetterSwitchesTheUnit) {
  RcvrFormRig rig;
  CJFSKRcvrForm form(rig.link);
  CJFormState& state = form.State();
  state.SetText(CJFSKRcvrForm::kSymbolRate, "2.4k");
  form.OnControlChanged(CJFSKRcvrForm::kSymbolRate);
  EXPECT_EQ(state.GetText(CJFSKRcvrForm::kSymbolRate), "2.4");
  EXPECT_STREQ(state.Units(CJFSKRcvrForm::kRateUnits).GetLabel(), "kHz");
}

TEST(GSMRcvrForm, ATimeslotTextThatIsNotOneNumberKeepsTheEnginesCount) {
  RcvrFormRig rig;
  CJGSMRcvrForm form(rig.link);
  CJFormState& state = form.State();
  CJGSMRcvrMgrSettings held;
  held.numTimeslots = 4;
  rig.engine.Preset(ENGINE_PARAM_GSM, held);
  form.OnShow();
  EXPECT_EQ(state.GetText(CJGSMRcvrForm::kNumTimeslots), "");
  held.valid = true;
  rig.engine.Preset(ENGINE_PARAM_GSM, held);
  form.OnShow();
  EXPECT_EQ(state.GetText(CJGSMRcvrForm::kNumTimeslots), "4");

  struct Case {
    const char* text;
    int sent;
  };
  // The cases share one engine and build on each other. The first replaces the held 4 with 3, so
  // the next three texts fall back to 3, not to 4, until " 5 " is read without its spaces. Another
  // order would need other expected values.
  const Case cases[] = {{"3", 3}, {"abc", 3}, {"", 3}, {"3 4", 3}, {" 5 ", 5}};
  for (const Case& c : cases) {
    state.SetText(CJGSMRcvrForm::kNumTimeslots, c.text);
    ASSERT_TRUE(form.OnApply());
    const CJGSMRcvrMgrSettings sent = rig.engine.Stored<CJGSMRcvrMgrSettings>(ENGINE_PARAM_GSM);
    EXPECT_TRUE(sent.valid);
    EXPECT_EQ(sent.numTimeslots, c.sent) << c.text;
  }
  // A text that is no number does not stop Apply, so all five cases select the receiver and log
  // their pair of sets.
  EXPECT_EQ(rig.SelectedRcvrTypes(), std::vector<int>(5, RCVR_TYPE_GSM));
  std::vector<std::string> sets;
  for (int apply = 0; apply < 5; ++apply) sets.insert(sets.end(), {"engine set 11", "engine nowait 14"});
  EXPECT_EQ(rig.EngineSets(), sets);
}

TEST(BTRcvrForm, ApplySendsTheOneFlagRecordAndSelectsTheReceiver) {
  RcvrFormRig rig;
  CJBTRcvrForm form(rig.link);
  rig.engine.Preset(ENGINE_PARAM_BT, CJBTRcvrMgrSettings{});
  form.OnShow();
  // The count is checked before OnApply, so that it covers the reading done by the show alone.
  EXPECT_EQ(rig.engine.Gets(), 1);
  ASSERT_TRUE(form.OnApply());
  EXPECT_TRUE(rig.engine.Stored<CJBTRcvrMgrSettings>(ENGINE_PARAM_BT).valid);
  EXPECT_EQ(rig.EngineSets(), (std::vector<std::string>{"engine set 6", "engine nowait 14"}));
  EXPECT_EQ(rig.SelectedRcvrTypes(), std::vector<int>{RCVR_TYPE_BT});
  EXPECT_TRUE(rig.errors.Take().empty());
}
