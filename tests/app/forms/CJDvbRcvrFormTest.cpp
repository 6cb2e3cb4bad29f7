#include "app/forms/CJDvbRcvrForm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/forms/RcvrFormRig.h"
#include "demod/singlecarrier/CJDvb.h"
#include "dsp/CJSymbol.h"
#include "engine/EngineTypes.h"

namespace {

class DvbRcvrForm : public ::testing::Test {
 protected:
  void Show(const CJDvbRcvrMgrSettings& dvb) {
    rig_.engine.Preset(ENGINE_PARAM_DVB, dvb);
    form_.OnShow();
  }
  CJDvbRcvrMgrSettings Applied() {
    EXPECT_TRUE(form_.OnApply());
    return rig_.engine.Stored<CJDvbRcvrMgrSettings>(ENGINE_PARAM_DVB);
  }
  std::vector<std::string> Gammas() const {
    std::vector<std::string> texts;
    for (const int id : CJDvbRcvrForm::kGammas) texts.push_back(state_.GetText(id));
    return texts;
  }
  void MakeGammas(int standardIndex, int symbolIndex) {
    state_.SetIndex(CJDvbRcvrForm::kStandard, standardIndex);
    state_.SetIndex(CJDvbRcvrForm::kSymbolType, symbolIndex);
    form_.OnControlChanged(CJDvbRcvrForm::kMakeGammas);
  }

  RcvrFormRig rig_;
  CJDvbRcvrForm form_{rig_.link};
  CJFormState& state_ = form_.State();
};

}  // namespace

// Each list in its dialog order, and what a code without an item selects on show: a standard of 0
// or a symbol type the dialog does not offer (both of which Start refuses) shows unset, not as "DVB-S"
// or "QPSK".
TEST_F(DvbRcvrForm, ListsPairItemsWithCodesBothWays) {
  struct Case {
    int id;
    const CJChoiceCodes& codes;
    std::vector<std::string> items;
    std::vector<int> values;
    int missingCode;
    int missingIndex;  // what a show of missingCode selects, with item 2 selected before
  };
  const Case cases[] = {
      {CJDvbRcvrForm::kStandard, CJDvbRcvrForm::Standards(), {"DVB-S", "DVB-S2X", "DVB-RCS2"}, {1, 3, 2}, 0, -1},
      {CJDvbRcvrForm::kSymbolType, CJDvbRcvrForm::SymbolTypes(),
       {"QPSK", "8-PSK", "8-PSK (RCS2)", "16-APSK", "16-QAM (RCS2)", "32-APSK", "64-APSK (S2X)", "256-APSK (S2X)"},
       {2, 5, 7, 8, 12, 9, 10, 11}, 1, -1},
      {CJDvbRcvrForm::kFilterType, CJDvbRcvrForm::FilterTypes(), {"Root Raised Cosine", "Raised Cosine", "None"},
       {2, 1, 0}, 3, 2},
      {CJDvbRcvrForm::kRollOff, CJDvbRcvrForm::RollOffs(),
       {"0.05 (S2X)", "0.10 (S2X)", "0.15 (S2X)", "0.20", "0.25", "0.35"}, {4, 5, 6, 1, 2, 3}, 7, 2},
      {CJDvbRcvrForm::kFrameLength, CJDvbRcvrForm::FrameLengths(),
       {"Normal (64,800 bits)", "Medium (32,400 bits, S2X)", "Short (16,200 bits)"}, {1, 3, 2}, 4, 0},
      {CJDvbRcvrForm::kWaveformId, CJDvbRcvrForm::WaveformIds(), {"1 (QPSK)", "8 (8-PSK)", "11 (16-QAM)"},
       {1, 8, 11}, 2, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(state_.GetItems(c.id), c.items) << c.id;
    EXPECT_EQ(state_.GetIndex(c.id), 0) << c.id;
    for (std::size_t k = 0; k < c.values.size(); ++k) {
      EXPECT_EQ(c.codes.CodeAt(static_cast<int>(k), -1), c.values[k]) << c.id;
      EXPECT_EQ(c.codes.IndexOf(c.values[k]), static_cast<int>(k)) << c.id;
    }
  }
  // A show of a record whose codes have no item: the standard and the symbol type show unset, the
  // filter lists keep their selection, the others select their first item.
  for (const Case& c : cases) state_.SetIndex(c.id, 2);
  CJDvbRcvrMgrSettings held;
  held.standard = cases[0].missingCode;
  held.symbolType = cases[1].missingCode;
  held.receiveFilterType = cases[2].missingCode;
  held.receiveFilterParameter = cases[3].missingCode;
  held.frameLength = cases[4].missingCode;
  held.waveformId = cases[5].missingCode;
  Show(held);
  for (const Case& c : cases) EXPECT_EQ(state_.GetIndex(c.id), c.missingIndex) << c.id;
}

TEST_F(DvbRcvrForm, ShowThenApplyRoundTripsTheRecordAndSelectsTheReceiver) {
  CJDvbRcvrMgrSettings held;
  held.standard = DVB_STANDARD_S2X;
  held.symbolType = SYMBOL_64APSK;
  held.gammas = {2.4F, 4.3F, 7.0F, 1.0F, 1.0F, 1.0F, 1.0F};
  held.symbolRateSps = 27.5e6;
  held.useExactSymbolRate = true;
  held.receiveFilterType = 1;
  held.receiveFilterParameter = 5;
  held.frameLength = DVB_FRAME_SHORT;
  held.waveformId = 11;
  held.zifCorrectionOn = true;
  held.avgEvmOn = true;
  Show(held);
  EXPECT_EQ(state_.GetText(CJDvbRcvrForm::kSymbolRate), "27.500");
  EXPECT_STREQ(state_.Units(CJDvbRcvrForm::kRateUnits).GetLabel(), "Msps");
  EXPECT_EQ(Gammas(), (std::vector<std::string>{"2.400", "4.300", "7.000", "1.000", "1.000", "1.000", "1.000"}));
  EXPECT_EQ(Applied(), held);
  EXPECT_EQ(rig_.EngineSets(), (std::vector<std::string>{"engine set 8", "engine nowait 14"}));
  EXPECT_EQ(rig_.engine.Stored<int>(ENGINE_PARAM_RCVR_TYPE), RCVR_TYPE_DVB);
  EXPECT_EQ(rig_.SelectedRcvrTypes(), std::vector<int>{RCVR_TYPE_DVB});
}

// A new record holds no symbol type, which remote control reads as "None": the dialog shows none
// either, and Apply without a choice sends none (Start then refuses it), never a QPSK the user did not
// choose.
TEST_F(DvbRcvrForm, TheDefaultRecordShowsNoSymbolType) {
  Show(CJDvbRcvrMgrSettings{});
  EXPECT_EQ(state_.GetIndex(CJDvbRcvrForm::kStandard), 0);
  EXPECT_EQ(state_.GetIndex(CJDvbRcvrForm::kSymbolType), -1);
  EXPECT_EQ(Applied().symbolType, SYMBOL_NONE);
  EXPECT_EQ(CJSymbol::TypeToString(SYMBOL_NONE), "None");
}

// Roll-off codes 0 and 7 have no item: the previous selection stays, Apply with the list untouched
// keeps the code and a pick of the item sends the item's.
TEST_F(DvbRcvrForm, ARollOffWithoutAnItemKeepsThePreviousSelection) {
  for (const int code : {0, 7}) {
    state_.SetIndex(CJDvbRcvrForm::kRollOff, 1);
    CJDvbRcvrMgrSettings held;
    held.receiveFilterParameter = code;
    Show(held);
    EXPECT_EQ(state_.GetIndex(CJDvbRcvrForm::kRollOff), 1);
    EXPECT_EQ(Applied().receiveFilterParameter, code);
    Show(held);
    form_.OnControlChanged(CJDvbRcvrForm::kRollOff);
    EXPECT_EQ(Applied().receiveFilterParameter, 5);
  }
}

TEST_F(DvbRcvrForm, MakeGammasFillsTheStandardRatios) {
  struct Case {
    int standardIndex;
    int symbolIndex;
    std::vector<std::string> gammas;
  };
  const Case cases[] = {
      {0, 3, {"3.150", "1.0", "1.0", "1.0", "1.0", "1.0", "1.0"}},
      {0, 5, {"2.840", "5.270", "1.0", "1.0", "1.0", "1.0", "1.0"}},
      {1, 3, {"3.700", "1.0", "1.0", "1.0", "1.0", "1.0", "1.0"}},
      {1, 5, {"2.850", "5.550", "1.0", "1.0", "1.0", "1.0", "1.0"}},
      {1, 6, {"2.400", "4.300", "7.000", "1.0", "1.0", "1.0", "1.0"}},
      {1, 7, {"1.791", "2.405", "2.980", "3.569", "4.235", "5.078", "6.536"}},
  };
  for (const Case& c : cases) {
    MakeGammas(c.standardIndex, c.symbolIndex);
    EXPECT_EQ(Gammas(), c.gammas) << c.standardIndex << " " << c.symbolIndex;
  }
  EXPECT_TRUE(rig_.EngineSets().empty());
  EXPECT_TRUE(rig_.errors.Take().empty());
}

// DVB-RCS2 or an RCS2 symbol type does nothing; a pairing without ratios reports the error and
// leaves every field as it was.
TEST_F(DvbRcvrForm, MakeGammasLeavesTheFieldsOtherwise) {
  for (const int id : CJDvbRcvrForm::kGammas) state_.SetText(id, "9");
  const std::vector<std::string> before = Gammas();
  MakeGammas(2, 3);
  MakeGammas(1, 2);
  MakeGammas(1, 4);
  EXPECT_EQ(Gammas(), before);
  EXPECT_TRUE(rig_.errors.Take().empty());

  MakeGammas(0, 0);
  EXPECT_EQ(Gammas(), before);
  const std::vector<CJError> errors = rig_.errors.Take();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].GetMessage(), "Unknown coding rate.");
  EXPECT_EQ(errors[0].GetCallStack(), "CJDvb::DvbsNumGammas\nCWKroDvbRcvrDlg::OnMakeGammasButton\n");
}
