/*
 * Checks how the description of a modulation file is turned into receiver settings on the engine.
 * Each test fills a CJModFileInfo, passes it to Apply together with a fake engine thread, and then
 * reads the records that the engine received. The engine also keeps the order of the records set
 * and of the receivers selected, so a single test can walk through the kinds and compare both
 * lists at the end. Since those lists grow with each Apply, the order of the steps is part of what
 * is expected.
 */
#include "app/forms/CJReceiverPreset.h"

#include <gtest/gtest.h>

#include "PresetEngineThread.h"
#include "core/ThreadMessages.h"
#include "datafiles/CJModFileInfo.h"
#include "support/ErrorExpectations.h"
#include "support/RecordingWindowPort.h"

namespace {

// Sets the kind and nothing else, so a test adds only the fields it wants to see arrive.
CJModFileInfo PresetDescription(int kind) {
  CJModFileInfo mod;
  mod.Set(CJModFileInfo::kKind, static_cast<std::int32_t>(kind));
  return mod;
}

class ReceiverPreset : public ::testing::Test {
 protected:
  ReceiverPreset() { engine_.Start(mainWindow_); }

  // Declared before engine_, which is started with it, so the window is still there while the
  // engine is destroyed.
  RecordingWindowPort mainWindow_;
  PresetEngineThread engine_;
};

}  // namespace

// One row per kind: the receiver selected on the engine, the record sent back, the fields overwritten.
TEST_F(ReceiverPreset, EachKindSelectsItsReceiverAndOverwritesItsRecord) {
  CJModFileInfo psk = PresetDescription(CJModFileInfo::KIND_PSK_QAM);
  psk.Set(CJModFileInfo::kSymbolCode, 6);
  psk.Set(CJModFileInfo::kSymbolRate, 2.5e6);
  psk.Set(CJModFileInfo::kFilterType, 2);
  psk.Set(CJModFileInfo::kFilterParam, 0.22F);
  CJReceiverPreset::Apply(psk, &engine_);
  // The file's symbol codes and the receiver's symbol types are numbered differently: code 6
  // becomes type 12 here, 8 becomes 14 for DOCSIS, and 4 becomes 8 for DVB.
  EXPECT_EQ(engine_.psk.symbolType, 12);
  EXPECT_DOUBLE_EQ(engine_.psk.symbolRateSps, 2.5e6);
  EXPECT_EQ(engine_.psk.receiveFilterType, 2);
  EXPECT_FLOAT_EQ(engine_.psk.receiveFilterParameter, 0.22F);

  // Switched off beforehand, so the true below can only come from the preset.
  engine_.wlan.autoDetectSignal = false;
  CJReceiverPreset::Apply(PresetDescription(CJModFileInfo::KIND_WLANA), &engine_);
  EXPECT_TRUE(engine_.wlan.autoDetectSignal);

  CJModFileInfo lte = PresetDescription(CJModFileInfo::KIND_LTE);
  lte.Set(CJModFileInfo::LTE::kBandwidth, 6);
  lte.Set(CJModFileInfo::LTE::kModulation, 4);
  CJReceiverPreset::Apply(lte, &engine_);
  EXPECT_EQ(engine_.lte.bandwidth, 6);
  EXPECT_EQ(engine_.lte.modulationType, 4);
  EXPECT_TRUE(engine_.lte.valid);

  CJReceiverPreset::Apply(PresetDescription(CJModFileInfo::KIND_GSM), &engine_);

  CJModFileInfo nr = PresetDescription(CJModFileInfo::KIND_NR);
  nr.Set(CJModFileInfo::NR::kSignal, 1);
  nr.Set(CJModFileInfo::NR::kSubcarrierSpacing, 5);
  nr.Set(CJModFileInfo::NR::kModulation, 4);
  nr.Set(CJModFileInfo::NR::kCyclicPrefix, 1);
  CJReceiverPreset::Apply(nr, &engine_);
  EXPECT_EQ(engine_.nr.numResourceBlocks, 138);
  // Point A lies half a grid below the centre. 138 resource blocks of 12 subcarriers have 6 * 138
  // = 828 in each half; less half a subcarrier that is 827.5, and times 240 kHz it gives -198.6
  // MHz.
  EXPECT_DOUBLE_EQ(engine_.nr.pointAHz, -(6.0 * 138 - 0.5) * 240000.0);
  EXPECT_EQ(engine_.nr.subcarrierSpacingType, 5);
  EXPECT_TRUE(engine_.nr.valid);

  CJModFileInfo docsis = PresetDescription(CJModFileInfo::KIND_DOCSIS);
  docsis.Set(CJModFileInfo::DOCSIS::kVersion, 2);
  docsis.Set(CJModFileInfo::DOCSIS::kDirection, 1);
  docsis.Set(CJModFileInfo::kSymbolCode, 8);
  CJReceiverPreset::Apply(docsis, &engine_);
  EXPECT_EQ(engine_.docsis.version, 2);
  EXPECT_EQ(engine_.docsis.signal, 1);
  EXPECT_EQ(engine_.docsis.symbolType, 14);

  CJModFileInfo dvb = PresetDescription(CJModFileInfo::KIND_DVB);
  dvb.Set(CJModFileInfo::DVB::kStandard, 3);
  dvb.Set(CJModFileInfo::kSymbolCode, 4);
  dvb.Set(CJModFileInfo::kFilterType, 2);
  dvb.Set(CJModFileInfo::kFilterParam, 0.35F);
  dvb.Set(CJModFileInfo::DVB::kGamma1, 3.15F);
  dvb.Set(CJModFileInfo::DVB::kFrameLength, 2);
  CJReceiverPreset::Apply(dvb, &engine_);
  EXPECT_EQ(engine_.dvb.standard, 3);
  EXPECT_EQ(engine_.dvb.symbolType, 8);
  // The DVB record holds the roll-off as a code and not as the number itself: 0.35 becomes 3.
  EXPECT_EQ(engine_.dvb.receiveFilterParameter, 3);
  EXPECT_FLOAT_EQ(engine_.dvb.gammas[0], 3.15F);
  // The file gives only the first gamma, so the second one keeps its default.
  EXPECT_FLOAT_EQ(engine_.dvb.gammas[1], CJDvbRcvrMgrSettings::kDefaultGammas[1]);
  EXPECT_EQ(engine_.dvb.frameLength, 2);

  // A description without a kind selects the spectrum analyzer.
  CJReceiverPreset::Apply(CJModFileInfo(), &engine_);

  // Six records stand against eight selected receivers: GSM and the description without a kind
  // select a receiver but send no record.
  EXPECT_EQ(engine_.Sets(), (std::vector<int>{ENGINE_PARAM_PSK, ENGINE_PARAM_WLAN, ENGINE_PARAM_LTE, ENGINE_PARAM_NR,
                                              ENGINE_PARAM_DOCSIS, ENGINE_PARAM_DVB}));
  EXPECT_EQ(engine_.ReceiversSelected(), (std::vector<int>{RCVR_TYPE_PSK, RCVR_TYPE_WLAN, RCVR_TYPE_LTE, RCVR_TYPE_GSM,
                                         RCVR_TYPE_NR, RCVR_TYPE_DOCSIS, RCVR_TYPE_DVB, RCVR_TYPE_SPEC_AN}));
}

TEST_F(ReceiverPreset, DvbRollOffCodesAndAnUnknownNrSpacing) {
  // The codes do not rise with the roll-off: 0.05 has the highest of these four, so they cannot be
  // compared as sizes.
  EXPECT_EQ(CJReceiverPreset::DvbRollOffCode(0.35F), 3);
  EXPECT_EQ(CJReceiverPreset::DvbRollOffCode(0.3F), 2);
  EXPECT_EQ(CJReceiverPreset::DvbRollOffCode(0.05F), 4);
  EXPECT_EQ(CJReceiverPreset::DvbRollOffCode(0.2F), 1);

  CJModFileInfo nr = PresetDescription(CJModFileInfo::KIND_NR);
  nr.Set(CJModFileInfo::NR::kSubcarrierSpacing, 7);
  const CJError error = CatchCJError([&] { CJReceiverPreset::Apply(nr, &engine_); });
  EXPECT_EQ(error.GetMessage(), "Unknown subcarrier spacing type.");
  EXPECT_NE(error.GetCallStack().find("CJNR::GetMaxNumResourceBlocks"), std::string::npos);
  // The receiver is selected before the spacing is looked up. An unknown spacing therefore leaves
  // the engine on NR, but no record is sent.
  EXPECT_EQ(engine_.ReceiversSelected(), std::vector<int>{RCVR_TYPE_NR});
  EXPECT_TRUE(engine_.Sets().empty());
}
