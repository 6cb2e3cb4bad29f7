// The settings records of the 802.11a, LTE and NR receivers: their file lines, round trips and
// copy-in through the managers.
#include <gtest/gtest.h>

#include "core/CJAppSettings.h"
#include "engine/CJLTERcvrMgr.h"
#include "engine/CJNRRcvrMgr.h"
#include "engine/CJWLANaRcvrMgr.h"
#include "support/TempFolder.h"

namespace {

// Pins how the 802.11a, LTE and NR settings records are written to a text store and read back, and
// when the managers accept them. Each file test gets its own temporary folder and a freshly reset
// store, fills a record, saves it, compares the whole file text, then recalls into a new record
// and compares the two. The last test uses no file: it hands records straight to the managers and
// reads their working settings back.
class OFDMSettingsFile : public testing::Test {
 protected:
  OFDMSettingsFile() {
    store.SetFileName(folder.Path() / "s.txt");
    store.ResetContents();
  }
  // Reads the file itself rather than asking the store, so the tests see the exact lines, their
  // order and their number format.
  [[nodiscard]] std::string Text() const { return TempFolder::Read(store.GetFileName()); }

  // Declared before the store, so it is constructed first and destroyed last: the folder outlives
  // the store whose file lies in it.
  TempFolder folder;
  CJAppSettings store;
};

}  // namespace

TEST_F(OFDMSettingsFile, WLANaSavesSevenLinesAndRecallsThemValid) {
  CJWLANaRcvrMgrSettings s;
  s.autoDetectSignal = false;
  s.bitRate = 3;
  s.numSymbolsPerFrame = 25;
  s.eqOn = true;
  s.berOn = true;
  s.berBitLocation = CJWLANaRcvrMgrSettings::kBERUserBits;
  s.SaveSettings(store);
  // Enumerators are saved as plain numbers, so renumbering one fails here: kBERUserBits must stay
  // 0. Eq type was not set above, yet its line is written too.
  EXPECT_EQ(Text(),
            "Settings File v1\n"
            "WLANaRcvr:Auto detect SIGNAL = 0\n"
            "WLANaRcvr:Bit rate = 3\n"
            "WLANaRcvr:Num symbols per frame = 25\n"
            "WLANaRcvr:Eq on = 1\n"
            "WLANaRcvr:Eq type = 0\n"
            "WLANaRcvr:BER on = 1\n"
            "WLANaRcvr:BER bit location = 0\n");
  CJWLANaRcvrMgrSettings recalled;
  recalled.RecallSettings(store);
  EXPECT_TRUE(recalled.valid);
  // The flag is not among the saved lines; recalling raises it, while s never had it set. It is
  // cleared so that the comparison covers the remaining fields.
  recalled.valid = false;
  EXPECT_EQ(recalled, s);
}

TEST_F(OFDMSettingsFile, LTESavesSixLinesAndRecallsAllButTheEqualiserSwitch) {
  CJLTERcvrMgrSettings s;
  s.signal = LTE_SIGNAL_PDSCH;
  s.bandwidth = LTE_BW_20MHZ;
  s.cyclicPrefixType = CP_EXTENDED;
  s.modulationType = LTE_MOD_64QAM;
  s.eqOn = true;
  s.eqType = LTE_EQ_WHOLE_SLOT;
  s.SaveSettings(store);
  EXPECT_EQ(Text(),
            "Settings File v1\n"
            "LTERcvr:Signal = 2\n"
            "LTERcvr:Bandwidth = 6\n"
            "LTERcvr:Cyclic prefix type = 2\n"
            "LTERcvr:Modulation type = 4\n"
            "LTERcvr:Eq on = 1\n"
            "LTERcvr:Eq type = 0\n");
  CJLTERcvrMgrSettings recalled;
  recalled.RecallSettings(store);
  EXPECT_TRUE(recalled.valid);
  // The file holds "Eq on = 1", yet the recalled switch is off. It is set by hand below so that
  // equality still checks the other fields.
  EXPECT_FALSE(recalled.eqOn);
  recalled.valid = false;
  recalled.eqOn = true;
  EXPECT_EQ(recalled, s);
}

TEST_F(OFDMSettingsFile, NRSavesTenLinesAndRecallsAllButTheEqualiserSwitch) {
  CJNRRcvrMgrSettings s;
  s.signal = NR_SIGNAL_PDSCH;
  s.subcarrierSpacingType = NR_SCS_30KHZ;
  s.modulationType = NR_MOD_64QAM;
  s.precoderOn = true;
  s.numResourceBlocks = 51;
  s.autoPointA = false;
  // Saved with 17 significant digits, enough for a double to come back bit for bit, which the
  // equality below relies on.
  s.pointAHz = -9.18e6;
  s.eqOn = true;
  // Saved as 0 and not the default, which is NR_EQ_SMOOTHED, so a recall that skipped this key
  // would fail the comparison.
  s.eqType = NR_EQ_PER_SUBCARRIER;
  s.SaveSettings(store);
  EXPECT_EQ(Text(),
            "Settings File v1\n"
            "NRRcvr:Signal = 2\n"
            "NRRcvr:Subcarrier spacing type = 2\n"
            "NRRcvr:Cyclic prefix type = 1\n"
            "NRRcvr:Modulation type = 5\n"
            "NRRcvr:Precoder on = 1\n"
            "NRRcvr:Num resource blocks = 51\n"
            "NRRcvr:Auto point A = 0\n"
            "NRRcvr:Point A = -9.1800000000000000e+06\n"
            "NRRcvr:Eq on = 1\n"
            "NRRcvr:Eq type = 0\n");
  CJNRRcvrMgrSettings recalled;
  recalled.RecallSettings(store);
  EXPECT_TRUE(recalled.valid);
  EXPECT_FALSE(recalled.eqOn);
  recalled.valid = false;
  recalled.eqOn = true;
  EXPECT_EQ(recalled, s);
}

TEST_F(OFDMSettingsFile, AFileWithoutTheKeysKeepsTheDefaults) {
  CJWLANaRcvrMgrSettings wlan;
  // The reset store holds none of the receiver's keys, so each value checked here must come from
  // the record's own defaults.
  wlan.RecallSettings(store);
  EXPECT_TRUE(wlan.autoDetectSignal);
  EXPECT_EQ(wlan.berBitLocation, CJWLANaRcvrMgrSettings::kBERChannelBits);
  CJNRRcvrMgrSettings nr;
  nr.RecallSettings(store);
  EXPECT_EQ(nr.modulationType, NR_MOD_QPSK);
  EXPECT_EQ(nr.eqType, NR_EQ_SMOOTHED);
  EXPECT_TRUE(nr.autoPointA);
}

// 802.11a copies a record in only when it is valid; LTE and NR take the valid flag always and the
// values only with it.
TEST(CJOFDMRcvrMgrCopyIn, OnlyValidRecordsChangeTheWorkingSettings) {
  CJWLANaRcvrMgr wlan;
  CJWLANaRcvrMgrSettings w;
  // The record is not yet valid, so bit rate 5 is ignored and the manager keeps 0; the same record
  // goes in once the flag is set.
  w.bitRate = 5;
  wlan.SetSettings(w);
  EXPECT_EQ(wlan.GetSettings().bitRate, 0);
  w.valid = true;
  wlan.SetSettings(w);
  EXPECT_EQ(wlan.GetSettings().bitRate, 5);
  EXPECT_TRUE(wlan.GetSettings().valid);

  CJLTERcvrMgr lte;
  CJLTERcvrMgrSettings l;
  l.bandwidth = LTE_BW_20MHZ;
  lte.SetSettings(l);
  EXPECT_EQ(lte.GetSettings().bandwidth, LTE_BW_3MHZ);
  l.valid = true;
  lte.SetSettings(l);
  EXPECT_EQ(lte.GetSettings().bandwidth, LTE_BW_20MHZ);

  CJNRRcvrMgr nr;
  CJNRRcvrMgrSettings n;
  n.valid = true;
  n.numResourceBlocks = 30;
  nr.SetSettings(n);
  EXPECT_EQ(nr.GetSettings().numResourceBlocks, 30);
}
