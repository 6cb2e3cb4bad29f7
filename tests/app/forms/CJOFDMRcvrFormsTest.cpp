/*
 * Checks three receiver forms against a rig that stands in for the engine and the main window and
 * records what they are sent. List tests pair the items shown with their codes. The other tests
 * preset a record and call OnShow, or fill the controls and call OnApply, then compare the whole
 * record stored, the order of the engine calls and the receiver type selected. Show and Apply work
 * as a pair: what a list cannot display has to survive from one to the other. Refused entries must
 * leave the engine log as it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/forms/CJLTERcvrForm.h"
#include "app/forms/CJNRRcvrForm.h"
#include "app/forms/CJWLANRcvrForm.h"
#include "app/forms/RcvrFormRig.h"
#include "engine/EngineTypes.h"

// The forms of the 802.11a, LTE and NR receiver dialogs.

namespace {

// Describes one list of a form. The items and codes run in parallel, so codes[k] belongs to
// items[k], and the table is held by reference, not copied.
struct OFDMListCase {
  const char* name;
  const CJChoiceCodes& table;
  int choiceId;
  std::vector<std::string> items;
  std::vector<int> codes;
};

// Every item gives its code and every code selects its item; no selection gives the fallback.
void ExpectListBothWays(const OFDMListCase& list, const CJFormState& state) {
  SCOPED_TRACE(list.name);
  EXPECT_EQ(state.GetItems(list.choiceId), list.items);
  // -7 is a code no list uses, so a lookup that wrongly falls back cannot be mistaken for a hit.
  for (std::size_t k = 0; k < list.codes.size(); ++k) {
    EXPECT_EQ(list.table.CodeAt(static_cast<int>(k), -7), list.codes[k]);
    EXPECT_EQ(list.table.IndexOf(list.codes[k]), static_cast<int>(k));
  }
  EXPECT_EQ(list.table.CodeAt(-1, -7), -7);
  // An index one past the last item gives the fallback as well, just like -1.
  EXPECT_EQ(list.table.CodeAt(static_cast<int>(list.codes.size()), -7), -7);
}

// Takes the captured errors, which also empties the capture for the next case. With exactly one
// error it checks the trail and returns the message; otherwise it returns a text such as "errors:
// 0", which makes the caller's comparison fail and shows the count.
std::string OFDMOnlyErrorText(RcvrFormRig& rig, const char* trail) {
  const std::vector<CJError> errors = rig.errors.Take();
  if (errors.size() != 1) return "errors: " + std::to_string(errors.size());
  EXPECT_EQ(errors[0].GetCallStack(), trail);
  return errors[0].GetMessage();
}

}  // namespace

TEST(OFDMRcvrForms, ListsPairItemsWithCodesBothWays) {
  RcvrFormRig rig;
  CJWLANRcvrForm wlan(rig.link);
  CJLTERcvrForm lte(rig.link);
  CJNRRcvrForm nr(rig.link);
  const std::vector<std::string> prefixes = {"Normal", "Extended"};
  const std::vector<std::string> modulations = {"QPSK", "16-QAM", "64-QAM", "256-QAM"};
  const OFDMListCase wlanLists[] = {
      {"802.11a rate", CJWLANRcvrForm::BitRates(), CJWLANRcvrForm::kBitRate,
       {"6 Mbps", "9 Mbps", "12 Mbps", "18 Mbps", "24 Mbps", "36 Mbps", "48 Mbps", "54 Mbps"},
       {1, 2, 3, 4, 5, 6, 7, 8}},
      {"802.11a bit location", CJWLANRcvrForm::BitLocations(), CJWLANRcvrForm::kBitLocation,
       {"User bits", "Channel bits"}, {0, 1}}};
  // Codes are not positions. The LTE equalisation list runs backwards, with code 1 first and 0
  // second, and the modulation codes start at 2.
  const OFDMListCase lteLists[] = {
      {"LTE signal", CJOFDMRcvrChoices::Signals(), CJLTERcvrForm::kSignal, {"PUSCH"}, {1}},
      {"LTE bandwidth", CJLTERcvrForm::Bandwidths(), CJLTERcvrForm::kBandwidth,
       {"1.4 MHz", "3 MHz", "5 MHz", "10 MHz", "15 MHz", "20 MHz"}, {1, 2, 3, 4, 5, 6}},
      {"LTE prefix", CJOFDMRcvrChoices::CyclicPrefixes(), CJLTERcvrForm::kCyclicPrefix, prefixes, {1, 2}},
      {"LTE modulation", CJLTERcvrForm::Modulations(), CJLTERcvrForm::kModulation, modulations, {2, 3, 4, 5}},
      {"LTE equalisation", CJLTERcvrForm::EqTypes(), CJLTERcvrForm::kEqualization,
       {"Ref seq only", "Whole slot"}, {1, 0}}};
  // The same four modulation names have other codes here than in LTE: QPSK is 3 instead of 2, so
  // the two tables cannot be exchanged.
  const OFDMListCase nrLists[] = {
      {"NR signal", CJOFDMRcvrChoices::Signals(), CJNRRcvrForm::kSignal, {"PUSCH"}, {1}},
      {"NR spacing", CJNRRcvrForm::Spacings(), CJNRRcvrForm::kSpacing,
       {"15 kHz", "30 kHz", "60 kHz", "120 kHz", "240 kHz"}, {1, 2, 3, 4, 5}},
      {"NR prefix", CJOFDMRcvrChoices::CyclicPrefixes(), CJNRRcvrForm::kCyclicPrefix, prefixes, {1, 2}},
      {"NR modulation", CJNRRcvrForm::Modulations(), CJNRRcvrForm::kModulation, modulations, {3, 4, 5, 6}},
      {"NR equalisation", CJNRRcvrForm::EqTypes(), CJNRRcvrForm::kEqualization, {"Normal", "Smoothed"}, {0, 1}}};
  // The 802.11a lists start on their first item, the LTE and NR lists on none.
  for (const OFDMListCase& list : wlanLists) {
    ExpectListBothWays(list, wlan.State());
    EXPECT_EQ(wlan.State().GetIndex(list.choiceId), 0) << list.name;
  }
  for (const OFDMListCase& list : lteLists) {
    ExpectListBothWays(list, lte.State());
    EXPECT_EQ(lte.State().GetIndex(list.choiceId), -1) << list.name;
  }
  for (const OFDMListCase& list : nrLists) {
    ExpectListBothWays(list, nr.State());
    EXPECT_EQ(nr.State().GetIndex(list.choiceId), -1) << list.name;
  }
  EXPECT_STREQ(nr.State().Units(CJNRRcvrForm::kPointAUnits).GetLabel(), "MHz");
}

// ---- 802.11a ---------------------------------------------------------------------------------------

TEST(WLANRcvrForm, ApplySendsTheBitErrorGroupThenTheRecord) {
  // The first five fields are what the controls hold, the last three what the record must hold. In
  // the third row, index 5 is sent as rate code 6, "12" as 12 symbols, and location index 0 as 0
  // because bit errors are measured.
  struct Case {
    bool autoDetect;
    int rateIndex;
    const char* symbols;
    bool berOn;
    int locationIndex;
    int sentRate;
    int sentSymbols;
    int sentLocation;
  };
  const Case cases[] = {
      {true, 5, "12", false, 0, 0, 0, 1},   // automatic detection: rate and count 0 whatever is shown
      {true, 7, "40", true, 0, 0, 0, 0},    //
      {false, 5, "12", true, 0, 6, 12, 0},  //
      {false, 7, " 40 ", false, 0, 8, 40, 1},  // bit errors off: the location stays "Channel bits"
      {false, -1, "abc", true, -1, 0, 0, 1},   // nothing selected, a count that is no number: 0
  };
  for (const Case& c : cases) {
    // A new rig for each row, so the call log holds this one Apply and nothing from the row
    // before.
    RcvrFormRig rig;
    CJWLANRcvrForm form(rig.link);
    CJFormState& state = form.State();
    state.SetChecked(CJWLANRcvrForm::kAutoDetect, c.autoDetect);
    state.SetIndex(CJWLANRcvrForm::kBitRate, c.rateIndex);
    state.SetText(CJWLANRcvrForm::kNumSymbols, c.symbols);
    state.SetChecked(CJWLANRcvrForm::kEqOn, true);
    state.SetChecked(CJWLANRcvrForm::kMeasureBER, c.berOn);
    state.SetIndex(CJWLANRcvrForm::kBitLocation, c.locationIndex);
    ASSERT_TRUE(form.OnApply());
    const CJWLANaRcvrMgrSettings sent = rig.engine.Stored<CJWLANaRcvrMgrSettings>(ENGINE_PARAM_WLAN);
    // Starts from a default record, so the comparison also catches a change to a field that no
    // control here sets.
    CJWLANaRcvrMgrSettings expected;
    expected.valid = true;
    expected.autoDetectSignal = c.autoDetect;
    expected.bitRate = c.sentRate;
    expected.numSymbolsPerFrame = c.sentSymbols;
    expected.eqOn = true;
    expected.eqType = 0;
    expected.berOn = c.berOn;
    expected.berBitLocation = c.sentLocation;
    EXPECT_EQ(sent, expected) << c.symbols;
    const CWKroEngineSettings settings = rig.engine.Stored<CWKroEngineSettings>(ENGINE_PARAM_SETTINGS);
    EXPECT_TRUE(settings.berValid);
    EXPECT_EQ(settings.berOn, c.berOn);
    // The engine record goes out with its bit-error group alone marked valid; the repeat, file and
    // user math groups stay unmarked.
    EXPECT_FALSE(settings.repeatValid || settings.fileValid || settings.userMathValid);
    // The log keeps the order: the engine settings with the bit-error group, then the receiver
    // record, then a call that does not wait.
    EXPECT_EQ(rig.EngineSets(), (std::vector<std::string>{"engine set 1", "engine set 3", "engine nowait 14"}));
    EXPECT_EQ(rig.SelectedRcvrTypes(), std::vector<int>{RCVR_TYPE_WLAN});
    EXPECT_TRUE(rig.errors.Take().empty());
  }
}

TEST(WLANRcvrForm, PickingARateOrTypingACountEndsAutomaticDetection) {
  RcvrFormRig rig;
  CJWLANRcvrForm form(rig.link);
  CJFormState& state = form.State();
  for (const int id : {CJWLANRcvrForm::kBitRate, CJWLANRcvrForm::kNumSymbols}) {
    // Checked again for each control, so that each must clear the box by itself.
    state.SetChecked(CJWLANRcvrForm::kAutoDetect, true);
    form.OnControlChanged(id);
    EXPECT_FALSE(state.IsChecked(CJWLANRcvrForm::kAutoDetect)) << id;
  }
  // The equalizer box is not tied to the bit-error box, which stays off here; picking a bit
  // location is what switches the measurement on.
  form.OnControlChanged(CJWLANRcvrForm::kEqOn);
  EXPECT_FALSE(state.IsChecked(CJWLANRcvrForm::kMeasureBER));
  form.OnControlChanged(CJWLANRcvrForm::kBitLocation);
  EXPECT_TRUE(state.IsChecked(CJWLANRcvrForm::kMeasureBER));
}

// Only a valid record is shown; a rate or bit location without an item leaves its list.
TEST(WLANRcvrForm, ShowsOnlyAValidRecord) {
  RcvrFormRig rig;
  CJWLANRcvrForm form(rig.link);
  CJFormState& state = form.State();
  // The valid mark is left at its default, false, so the first OnShow must ignore all the values
  // below.
  CJWLANaRcvrMgrSettings held;
  held.autoDetectSignal = false;
  held.bitRate = 7;
  held.numSymbolsPerFrame = 33;
  held.eqOn = true;
  held.berOn = true;
  held.berBitLocation = 0;
  rig.engine.Preset(ENGINE_PARAM_WLAN, held);
  // Set to the opposite of the held record, so that showing the invalid record by mistake would
  // clear the box and be noticed.
  state.SetChecked(CJWLANRcvrForm::kAutoDetect, true);
  form.OnShow();
  EXPECT_TRUE(state.IsChecked(CJWLANRcvrForm::kAutoDetect));
  EXPECT_EQ(state.GetIndex(CJWLANRcvrForm::kBitRate), 0);
  EXPECT_EQ(state.GetText(CJWLANRcvrForm::kNumSymbols), "");

  held.valid = true;
  rig.engine.Preset(ENGINE_PARAM_WLAN, held);
  form.OnShow();
  EXPECT_FALSE(state.IsChecked(CJWLANRcvrForm::kAutoDetect));
  // Rate codes start at 1, so code 7 is the item at index 6.
  EXPECT_EQ(state.GetIndex(CJWLANRcvrForm::kBitRate), 6);
  EXPECT_EQ(state.GetText(CJWLANRcvrForm::kNumSymbols), "33");
  EXPECT_TRUE(state.IsChecked(CJWLANRcvrForm::kEqOn));
  EXPECT_TRUE(state.IsChecked(CJWLANRcvrForm::kMeasureBER));
  EXPECT_EQ(state.GetIndex(CJWLANRcvrForm::kBitLocation), 0);

  // Neither 0 nor 4 has an item. The lists must stay at 6 and 0 from the show before, without an
  // error.
  held.bitRate = 0;
  held.berBitLocation = 4;
  rig.engine.Preset(ENGINE_PARAM_WLAN, held);
  form.OnShow();
  EXPECT_EQ(state.GetIndex(CJWLANRcvrForm::kBitRate), 6);
  EXPECT_EQ(state.GetIndex(CJWLANRcvrForm::kBitLocation), 0);
  EXPECT_TRUE(rig.errors.Take().empty());
}

// ---- LTE -----------------------------------------------------------------------------------------

TEST(LTERcvrForm, ListsWithoutSelectionSendTheRecordDefaults) {
  RcvrFormRig rig;
  CJLTERcvrForm form(rig.link);
  // Nothing is shown or selected first, so every list is at -1 and each code has to come from the
  // fallback.
  ASSERT_TRUE(form.OnApply());
  CJLTERcvrMgrSettings expected;
  expected.valid = true;
  EXPECT_EQ(rig.engine.Stored<CJLTERcvrMgrSettings>(ENGINE_PARAM_LTE), expected);
  // Spells the defaults out, as the comparison above would still pass if the record's defaults
  // changed. They stand for 3 MHz, the normal prefix, QPSK and "Ref seq only".
  EXPECT_EQ(expected.bandwidth, 2);
  EXPECT_EQ(expected.cyclicPrefixType, 1);
  EXPECT_EQ(expected.modulationType, 2);
  EXPECT_EQ(expected.eqType, 1);
  // Two calls where 802.11a makes three: the LTE form sends no engine settings.
  EXPECT_EQ(rig.EngineSets(), (std::vector<std::string>{"engine set 4", "engine nowait 14"}));
  EXPECT_EQ(rig.engine.Stored<int>(ENGINE_PARAM_RCVR_TYPE), RCVR_TYPE_LTE);
  EXPECT_EQ(rig.SelectedRcvrTypes(), std::vector<int>{RCVR_TYPE_LTE});
}

// Apply gives back what the engine held: the signal, whose one item stands for PUSCH, and the
// equalisation switch, which the dialog does not show, included; an invalid record shows nothing.
TEST(LTERcvrForm, ShowThenApplyRoundTripsTheRecord) {
  RcvrFormRig rig;
  CJLTERcvrForm form(rig.link);
  CJFormState& state = form.State();
  CJLTERcvrMgrSettings held;
  // The signal list has one item, with code 1. A held 2 therefore shows at index 0, and Apply must
  // return the 2, not the item's code.
  held.signal = 2;
  held.bandwidth = 6;
  held.cyclicPrefixType = 2;
  held.modulationType = 5;
  held.eqOn = true;
  held.eqType = 0;
  rig.engine.Preset(ENGINE_PARAM_LTE, held);
  form.OnShow();
  const int lists[] = {CJLTERcvrForm::kSignal, CJLTERcvrForm::kBandwidth, CJLTERcvrForm::kCyclicPrefix,
                       CJLTERcvrForm::kModulation, CJLTERcvrForm::kEqualization};
  // The record is not yet valid, so the lists keep their starting state without a selection.
  for (const int id : lists) EXPECT_EQ(state.GetIndex(id), -1) << id;

  held.valid = true;
  rig.engine.Preset(ENGINE_PARAM_LTE, held);
  form.OnShow();
  // In the order of the lists array: signal 2 at index 0, bandwidth 6 at 5, prefix 2 at 1,
  // modulation 5 at 3, and equalisation 0 at 1, as that list runs backwards.
  const int shown[] = {0, 5, 1, 3, 1};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(state.GetIndex(lists[k]), shown[k]) << lists[k];
  ASSERT_TRUE(form.OnApply());
  EXPECT_EQ(rig.engine.Stored<CJLTERcvrMgrSettings>(ENGINE_PARAM_LTE), held);

  // Every equalisation type but 0 shows "Ref seq only"; a bandwidth without an item keeps the list.
  held.eqType = 7;
  // The index 5 expected below is left from the earlier show of bandwidth 6, so this step depends
  // on the one before.
  held.bandwidth = 9;
  rig.engine.Preset(ENGINE_PARAM_LTE, held);
  form.OnShow();
  EXPECT_EQ(state.GetIndex(CJLTERcvrForm::kEqualization), 0);
  EXPECT_EQ(state.GetIndex(CJLTERcvrForm::kBandwidth), 5);
  EXPECT_TRUE(rig.errors.Take().empty());
}

// ---- NR ------------------------------------------------------------------------------------------

namespace {

// Shared by the NR tests. The rig is declared before the form because the form is built on its
// link, and the state reference comes last because it points into the form.
class NRRcvrForm : public ::testing::Test {
 protected:
  // Builds a record that OnShow accepts. Its 51 resource blocks lie within the limits of both 15
  // kHz and 240 kHz, so the spacing can vary without making the count invalid.
  CJNRRcvrMgrSettings ValidRecord(int spacing) {
    CJNRRcvrMgrSettings held;
    held.valid = true;
    held.subcarrierSpacingType = spacing;
    held.numResourceBlocks = 51;
    return held;
  }

  RcvrFormRig rig_;
  CJNRRcvrForm form_{rig_.link};
  CJFormState& state_ = form_.State();
};

// The trail expected on an error from Apply, whichever entry was refused.
constexpr char kNrApplyTrail[] = "CWKroNRRcvrDlg::OnApplyButton\n";

}  // namespace

TEST_F(NRRcvrForm, ResourceBlocksMustLieWithinTheSpacingsLimits) {
  const std::string fewer = "The number of resource blocks is less than the minimum.";
  const std::string more = "The number of resource blocks is greater than the maximum.";
  const std::string invalid = "Invalid number of resource blocks.";
  // The minimum is 24 for both spacings tried, while the maximum is 275 at index 0, 15 kHz, and
  // 138 at index 4, 240 kHz. So 139 is sent in one row and refused in another, and each limit is
  // tried on both sides.
  struct Case {
    int spacingIndex;
    const char* blocks;
    std::string refusal;  // empty: the count is sent
  };
  // Without a selection the spacing is the engine's: 15 kHz while it holds a new record.
  const Case cases[] = {{-1, "275", ""},  {-1, "276", more},   {0, "23", fewer}, {0, "24", ""},     {0, "138", ""},
                        {0, "139", ""},   {0, "275", ""},     {0, "276", more}, {0, "abc", invalid}, {4, "23", fewer},
                        {4, "24", ""},    {4, "138", ""},     {4, "139", more}, {4, "275", more},  {4, "276", more},
                        {4, "abc", invalid}, {4, "", invalid}};
  // With the automatic choice on, the Point A text is not read, which leaves the block count as
  // the only entry that can be refused.
  state_.SetChecked(CJNRRcvrForm::kAutoPointA, true);
  int sends = 0;
  // Row order matters: those without a selection come first, before a 240 kHz row stores another
  // spacing in the engine.
  for (const Case& c : cases) {
    state_.SetIndex(CJNRRcvrForm::kSpacing, c.spacingIndex);
    state_.SetText(CJNRRcvrForm::kResourceBlocks, c.blocks);
    const bool applied = form_.OnApply();
    EXPECT_EQ(applied, c.refusal.empty()) << c.spacingIndex << " " << c.blocks;
    if (applied) {
      // The rig's logs are not emptied between rows, so this count gives their expected length:
      // each accepted row adds two engine calls and one selected type.
      ++sends;
      const CJNRRcvrMgrSettings sent = rig_.engine.Stored<CJNRRcvrMgrSettings>(ENGINE_PARAM_NR);
      EXPECT_EQ(sent.numResourceBlocks, std::stoi(c.blocks)) << c.blocks;
      // Spacing codes are the index plus 1, so index 4 is sent as 5; without a selection 1 is
      // sent.
      EXPECT_EQ(sent.subcarrierSpacingType, c.spacingIndex < 0 ? 1 : c.spacingIndex + 1);
      EXPECT_TRUE(rig_.errors.Take().empty());
    } else {
      EXPECT_EQ(OFDMOnlyErrorText(rig_, kNrApplyTrail), c.refusal) << c.spacingIndex << " " << c.blocks;
    }
    // A refusal sends nothing and leaves the entry.
    EXPECT_EQ(rig_.EngineSets().size(), static_cast<std::size_t>(2 * sends)) << c.blocks;
    EXPECT_EQ(rig_.SelectedRcvrTypes().size(), static_cast<std::size_t>(sends)) << c.blocks;
    EXPECT_EQ(state_.GetText(CJNRRcvrForm::kResourceBlocks), c.blocks);
  }
}

TEST_F(NRRcvrForm, ShowsTheLimitsOfTheChosenSpacing) {
  // The limits are filled in before any record is shown, and they are those of 15 kHz.
  EXPECT_EQ(state_.GetText(CJNRRcvrForm::kMinResourceBlocks), "24");
  EXPECT_EQ(state_.GetText(CJNRRcvrForm::kMaxResourceBlocks), "275");
  struct Case {
    int spacing;
    int index;
    const char* max;
  };
  // A spacing without an item shows 15 kHz.
  const Case cases[] = {{5, 4, "138"}, {2, 1, "275"}, {4, 3, "275"}, {9, 0, "275"}, {5, 4, "138"}, {0, 0, "275"}};
  // The rows switch between 138 and 275 in both directions, so a maximum left over from the row
  // before would be noticed.
  for (const Case& c : cases) {
    rig_.engine.Preset(ENGINE_PARAM_NR, ValidRecord(c.spacing));
    // The minimum is 24 in every row, so it is cleared first to prove that OnShow writes it again.
    state_.SetText(CJNRRcvrForm::kMinResourceBlocks, "");
    form_.OnShow();
    EXPECT_EQ(state_.GetIndex(CJNRRcvrForm::kSpacing), c.index) << c.spacing;
    EXPECT_EQ(state_.GetText(CJNRRcvrForm::kMinResourceBlocks), "24") << c.spacing;
    EXPECT_EQ(state_.GetText(CJNRRcvrForm::kMaxResourceBlocks), c.max) << c.spacing;
  }
  // Picking a spacing, or a click on the precoder box, shows its limits.
  state_.SetIndex(CJNRRcvrForm::kSpacing, 4);
  form_.OnControlChanged(CJNRRcvrForm::kSpacing);
  EXPECT_EQ(state_.GetText(CJNRRcvrForm::kMaxResourceBlocks), "138");
  // No selection counts as 15 kHz, so the maximum must go from 138 back to 275.
  state_.SetIndex(CJNRRcvrForm::kSpacing, -1);
  form_.OnControlChanged(CJNRRcvrForm::kPrecoder);
  EXPECT_EQ(state_.GetText(CJNRRcvrForm::kMaxResourceBlocks), "275");
  EXPECT_TRUE(rig_.errors.Take().empty());
}

TEST_F(NRRcvrForm, ShowThenApplyRoundTripsTheRecord) {
  CJNRRcvrMgrSettings held = ValidRecord(3);
  held.signal = 2;
  held.cyclicPrefixType = 2;
  held.modulationType = 6;
  held.precoderOn = true;
  held.numResourceBlocks = 100;
  // Needed for the round trip: with the automatic choice on, Apply would send Point A as 0 and
  // lose the held frequency.
  held.autoPointA = false;
  held.pointAHz = -4.5e6;
  held.eqOn = true;
  held.eqType = 0;
  rig_.engine.Preset(ENGINE_PARAM_NR, held);
  form_.OnShow();
  EXPECT_EQ(state_.GetIndex(CJNRRcvrForm::kSignal), 0);
  EXPECT_EQ(state_.GetIndex(CJNRRcvrForm::kCyclicPrefix), 1);
  EXPECT_EQ(state_.GetIndex(CJNRRcvrForm::kModulation), 3);
  EXPECT_EQ(state_.GetIndex(CJNRRcvrForm::kEqualization), 0);
  EXPECT_TRUE(state_.IsChecked(CJNRRcvrForm::kPrecoder));
  EXPECT_EQ(state_.GetText(CJNRRcvrForm::kResourceBlocks), "100");
  // -4.5e6 Hz is shown in MHz with six decimals, which is fine enough to carry single hertz back
  // through Apply.
  EXPECT_EQ(state_.GetText(CJNRRcvrForm::kPointA), "-4.500000");
  EXPECT_STREQ(state_.Units(CJNRRcvrForm::kPointAUnits).GetLabel(), "MHz");
  EXPECT_FALSE(state_.IsChecked(CJNRRcvrForm::kAutoPointA));
  ASSERT_TRUE(form_.OnApply());
  // The signal is held as 2 but shown as the one item with code 1, so this comparison also proves
  // that the held code is kept.
  EXPECT_EQ(rig_.engine.Stored<CJNRRcvrMgrSettings>(ENGINE_PARAM_NR), held);
  EXPECT_EQ(rig_.EngineSets(), (std::vector<std::string>{"engine set 5", "engine nowait 14"}));
  EXPECT_EQ(rig_.engine.Stored<int>(ENGINE_PARAM_RCVR_TYPE), RCVR_TYPE_NR);
  EXPECT_EQ(rig_.SelectedRcvrTypes(), std::vector<int>{RCVR_TYPE_NR});

  // Every equalisation type but 1 shows "Normal"; a modulation without an item keeps the list.
  held.eqType = 1;
  // NR modulation codes start at 3, so 2 has no item, and the list stays at index 3 from the
  // earlier show of code 6.
  held.modulationType = 2;
  rig_.engine.Preset(ENGINE_PARAM_NR, held);
  form_.OnShow();
  EXPECT_EQ(state_.GetIndex(CJNRRcvrForm::kEqualization), 1);
  EXPECT_EQ(state_.GetIndex(CJNRRcvrForm::kModulation), 3);
}

TEST_F(NRRcvrForm, ListsWithoutSelectionSendTheRecordDefaults) {
  // A block count must be typed even here, because an empty one is refused; only the lists have a
  // fallback.
  state_.SetText(CJNRRcvrForm::kResourceBlocks, "52");
  state_.SetChecked(CJNRRcvrForm::kAutoPointA, true);
  ASSERT_TRUE(form_.OnApply());
  CJNRRcvrMgrSettings expected;
  expected.valid = true;
  expected.numResourceBlocks = 52;
  EXPECT_EQ(rig_.engine.Stored<CJNRRcvrMgrSettings>(ENGINE_PARAM_NR), expected);
  // These stand for 15 kHz, QPSK and "Smoothed". The equalisation default is thus the second item,
  // not the first.
  EXPECT_EQ(expected.subcarrierSpacingType, 1);
  EXPECT_EQ(expected.modulationType, 3);
  EXPECT_EQ(expected.eqType, 1);
}

// Typing a Point A or picking its unit ends the automatic choice; checked, it sends Point A 0.
TEST_F(NRRcvrForm, PointAIsTheTypedOneOnlyWithoutAutomaticChoice) {
  state_.SetText(CJNRRcvrForm::kResourceBlocks, "52");
  for (const int id : {CJNRRcvrForm::kPointA, CJNRRcvrForm::kPointAUnits}) {
    // Checked again for each control, so the second pass cannot succeed on what the first one did.
    state_.SetChecked(CJNRRcvrForm::kAutoPointA, true);
    form_.OnControlChanged(id);
    EXPECT_FALSE(state_.IsChecked(CJNRRcvrForm::kAutoPointA)) << id;
  }
  struct Case {
    bool automatic;
    const char* text;
    int unitCode;
    double sentHz;
  };
  // With the automatic choice on, even "abc" is accepted, since the text is not read. Otherwise
  // the text is scaled by its unit: "750" in kHz is sent as 750e3 Hz, and negative values are
  // allowed.
  const Case cases[] = {{true, "5", CJUnitsModel::kMHz, 0.0},
                        {true, "abc", CJUnitsModel::kMHz, 0.0},
                        {false, "-2.5", CJUnitsModel::kMHz, -2.5e6},
                        {false, "750", CJUnitsModel::kKHz, 750e3}};
  for (const Case& c : cases) {
    state_.SetChecked(CJNRRcvrForm::kAutoPointA, c.automatic);
    state_.SetText(CJNRRcvrForm::kPointA, c.text);
    // Text and unit are written straight into the state, without OnControlChanged, so the
    // automatic box keeps the value the row gave it.
    state_.Units(CJNRRcvrForm::kPointAUnits).SetCode(c.unitCode);
    ASSERT_TRUE(form_.OnApply()) << c.text;
    const CJNRRcvrMgrSettings sent = rig_.engine.Stored<CJNRRcvrMgrSettings>(ENGINE_PARAM_NR);
    EXPECT_EQ(sent.autoPointA, c.automatic) << c.text;
    EXPECT_DOUBLE_EQ(sent.pointAHz, c.sentHz) << c.text;
  }
  // A typed Point A that is no number sends nothing.
  const std::size_t sets = rig_.EngineSets().size();
  state_.SetChecked(CJNRRcvrForm::kAutoPointA, false);
  state_.SetText(CJNRRcvrForm::kPointA, "abc");
  EXPECT_FALSE(form_.OnApply());
  EXPECT_EQ(OFDMOnlyErrorText(rig_, kNrApplyTrail), "Invalid number in the field \"Point A\".");
  // Compared with the count taken just before, as the accepted rows above have already filled the
  // log.
  EXPECT_EQ(rig_.EngineSets().size(), sets);
}
