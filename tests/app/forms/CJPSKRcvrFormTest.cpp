#include "app/forms/CJPSKRcvrForm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/forms/RcvrFormRig.h"
#include "demod/singlecarrier/CJDvb.h"
#include "dsp/CJSymbol.h"
#include "engine/EngineTypes.h"

namespace {

class PSKRcvrForm : public ::testing::Test {
 protected:
  // Shows a record, as the engine holds it with the bit-error measurement given.
  void Show(const CJPSKRcvrMgrSettings& psk, bool berOn = false) {
    CWKroEngineSettings settings;
    settings.berOn = berOn;
    rig_.engine.Preset(ENGINE_PARAM_SETTINGS, settings);
    rig_.engine.Preset(ENGINE_PARAM_PSK, psk);
    form_.OnShow();
  }
  CJPSKRcvrMgrSettings Applied() {
    EXPECT_TRUE(form_.OnApply());
    return rig_.engine.Stored<CJPSKRcvrMgrSettings>(ENGINE_PARAM_PSK);
  }

  RcvrFormRig rig_;
  CJPSKRcvrForm form_{rig_.link};
  CJFormState& state_ = form_.State();
};

}  // namespace

TEST_F(PSKRcvrForm, ListsPairItemsWithCodesBothWays) {
  const CJChoiceCodes& types = CJPSKRcvrForm::SymbolTypes();
  EXPECT_EQ(state_.GetItems(CJPSKRcvrForm::kSymbolType),
            (std::vector<std::string>{"BPSK", "QPSK", "8-PSK", "16-QAM", "64-QAM", "256-QAM", "16-APSK"}));
  const int codes[] = {1, 2, 5, 12, 13, 14, 8};
  for (int index = 0; index < 7; ++index) {
    EXPECT_EQ(types.CodeAt(index, 0), codes[index]);
    EXPECT_EQ(types.IndexOf(codes[index]), index);
  }
  EXPECT_EQ(types.CodeAt(-1, 0), 0);
  EXPECT_EQ(types.IndexOf(9), -1);
  const CJChoiceCodes& filters = CJPSKRcvrForm::FilterTypes();
  EXPECT_EQ(state_.GetItems(CJPSKRcvrForm::kFilterType),
            (std::vector<std::string>{"Raised Cosine", "Root Raised Cosine", "None"}));
  EXPECT_EQ(filters.CodeAt(0, -1), 1);
  EXPECT_EQ(filters.CodeAt(1, -1), 2);
  EXPECT_EQ(filters.CodeAt(2, -1), 0);
  EXPECT_EQ(state_.GetText(CJPSKRcvrForm::kSymbolRate), "10");
  EXPECT_EQ(state_.GetText(CJPSKRcvrForm::kFilterParam), "0.5");
  EXPECT_EQ(state_.GetText(CJPSKRcvrForm::kFilterParamLabel), "Alpha");
  EXPECT_STREQ(state_.Units(CJPSKRcvrForm::kRateUnits).GetLabel(), "ksps");
}

// Everything shown comes back on Apply, and the offset-carrier fields, which the dialog does not
// show, keep their values; the engine record goes first, with only its bit-error group valid.
TEST_F(PSKRcvrForm, ShowThenApplyRoundTripsTheRecord) {
  CJPSKRcvrMgrSettings held;
  held.offsetCarrierOn = true;
  held.offsetSpanHz = 1e3;
  held.offsetFreqShiftHz = 5.0;
  held.symbolType = SYMBOL_256QAM;
  held.symbolRateSps = 2.5e6;
  held.receiveFilterType = 2;
  held.receiveFilterParameter = 0.25F;
  held.useExactSymbolRate = true;
  held.adaptiveEqOn = true;
  held.findFrameOn = true;
  Show(held, true);
  EXPECT_EQ(state_.GetIndex(CJPSKRcvrForm::kSymbolType), 5);
  EXPECT_EQ(state_.GetText(CJPSKRcvrForm::kSymbolRate), "2.500000");
  EXPECT_STREQ(state_.Units(CJPSKRcvrForm::kRateUnits).GetLabel(), "Msps");
  EXPECT_EQ(state_.GetIndex(CJPSKRcvrForm::kFilterType), 1);
  EXPECT_EQ(state_.GetText(CJPSKRcvrForm::kFilterParam), "0.25");
  EXPECT_TRUE(state_.IsChecked(CJPSKRcvrForm::kMeasureBER));

  EXPECT_EQ(Applied(), held);
  const CWKroEngineSettings settings = rig_.engine.Stored<CWKroEngineSettings>(ENGINE_PARAM_SETTINGS);
  EXPECT_TRUE(settings.berValid && settings.berOn);
  EXPECT_FALSE(settings.repeatValid || settings.fileValid || settings.userMathValid);
  EXPECT_EQ(rig_.EngineSets(), (std::vector<std::string>{"engine set 1", "engine set 7", "engine nowait 14"}));
  EXPECT_EQ(rig_.SelectedRcvrTypes(), std::vector<int>{RCVR_TYPE_PSK});
}

TEST_F(PSKRcvrForm, RateDecimalsFollowTheUnit) {
  struct Case {
    double rate;
    const char* text;
    const char* unit;
  };
  const Case cases[] = {{500.0, "500.0", "sps"},
                        {9600.0, "9.600", "ksps"},
                        {2.5e6, "2.500000", "Msps"},
                        {1.25e9, "1.250000000", "Gsps"}};
  for (const Case& c : cases) {
    CJPSKRcvrMgrSettings held;
    held.symbolRateSps = c.rate;
    Show(held);
    EXPECT_EQ(state_.GetText(CJPSKRcvrForm::kSymbolRate), c.text) << c.rate;
    EXPECT_STREQ(state_.Units(CJPSKRcvrForm::kRateUnits).GetLabel(), c.unit) << c.rate;
    EXPECT_DOUBLE_EQ(Applied().symbolRateSps, c.rate);
  }
}

// A record without a symbol type (a new receiver, which remote control reads as "None"), or with one
// the list does not offer (32-APSK from a file's signal description), shows the list unset, as the DVB
// dialog does, and Apply with nothing touched keeps the type; a filter type without an item leaves the
// list as it was and is kept the same way. The user's choice is sent.
TEST_F(PSKRcvrForm, ATypeWithoutAnItemShowsUnsetAndApplyKeepsIt) {
  for (const int type : {int{SYMBOL_NONE}, int{SYMBOL_32APSK}}) {
    SCOPED_TRACE(type);
    state_.SetIndex(CJPSKRcvrForm::kSymbolType, 3);
    state_.SetIndex(CJPSKRcvrForm::kFilterType, 1);
    CJPSKRcvrMgrSettings held;
    held.symbolType = type;
    held.symbolRateSps = 2.5e6;
    held.receiveFilterType = 7;
    Show(held);
    EXPECT_EQ(state_.GetIndex(CJPSKRcvrForm::kSymbolType), -1);
    EXPECT_EQ(state_.GetIndex(CJPSKRcvrForm::kFilterType), 1);
    EXPECT_EQ(Applied(), held);
  }
  form_.OnShow();
  state_.SetIndex(CJPSKRcvrForm::kSymbolType, 3);
  form_.OnControlChanged(CJPSKRcvrForm::kSymbolType);
  form_.OnControlChanged(CJPSKRcvrForm::kFilterType);
  const CJPSKRcvrMgrSettings sent = Applied();
  EXPECT_EQ(sent.symbolType, SYMBOL_16QAM);
  EXPECT_EQ(sent.receiveFilterType, 2);
}

TEST_F(PSKRcvrForm, ARateThatIsNoNumberSendsNothing) {
  state_.SetText(CJPSKRcvrForm::kSymbolRate, "abc");
  EXPECT_FALSE(form_.OnApply());
  EXPECT_TRUE(rig_.EngineSets().empty());
  EXPECT_TRUE(rig_.SelectedRcvrTypes().empty());
  const std::vector<CJError> errors = rig_.errors.Take();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].GetMessage(), "Invalid number in the field \"Symbol rate\".");
  EXPECT_EQ(errors[0].GetCallStack(), "CWKroPSKRcvrDlg::OnApplyButton\n");
}
