// The symbol rates and roll-offs that the PSK/QAM and DVB receivers cannot measure with are refused
// by the receiver when they are set, its settings staying whole; and a symbol rate far below the
// block's rate ends a DVB run at once, within a few blocks' memory, instead of after a start-of-frame
// reference larger than any block.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "DvbTestFrames.h"
#include "PSKTestReceiver.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "core/CJSnapshot.h"
#include "demod/singlecarrier/CJDvbSFindSOF.h"
#include "dsp/CJRecvFilter.h"
#include "dsp/CJSymbol.h"
#include "engine/CJDvbRcvrMgr.h"
#include "engine/CJPSKRcvrMgr.h"
#include "engine/SingleCarrierSettingChecks.h"
#include "support/ErrorExpectations.h"
#include "support/HeapBytesInUse.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Rates no receiver measures with, and the edges of those it takes.
constexpr double kRefusedRates[] = {0.0, -1.0, 1.0, 2.0, 16.0, 20.0, kInf, -kInf, kNaN, 1e300, 4.51e15};
constexpr double kTakenRates[] = {20.001, 31.25, 2.5e6, 4.5e15};

CJSnapshot<CJCArrayTD> ConstantBlock(int numPoints, double rateHz) {
  auto block = std::make_unique<CJCArrayTD>(numPoints);
  for (int i = 0; i < numPoints; ++i) block->GetData()[i] = CJComplex(0.5F, -0.5F);
  block->SetSampleRate(rateHz);
  return MakeSnapshot(std::move(block));
}

// Sets record on a manager that holds before; the refusal's message, or "" when it was taken.
template <class Manager, class Record>
std::string RefusalOf(const Record& before, const Record& record, Manager& mgr) {
  mgr.SetSettings(before);
  try {
    mgr.SetSettings(record);
  } catch (const CJError& error) {
    EXPECT_EQ(mgr.GetSettings(), before) << "a refusal keeps the settings whole";
    return error.GetMessage() + " (" + error.GetCallStack() + ")";
  }
  EXPECT_EQ(mgr.GetSettings(), record);
  return "";
}

}  // namespace

TEST(SingleCarrierSettingRefusal, PskRefusesRatesAndRollOffsItCannotMeasureWith) {
  const CJPSKRcvrMgrSettings before = PSKTestReceiver();
  const std::string rateRefused = std::string(kInvalidSymbolRateSettingMessage) + " (CJPSKRcvrMgr::SetSettings\n)";
  const std::string rollOffRefused = std::string(kInvalidRollOffSettingMessage) + " (CJPSKRcvrMgr::SetSettings\n)";
  for (const double rate : kRefusedRates) {
    CJPSKRcvrMgr mgr;
    CJPSKRcvrMgrSettings s = before;
    s.symbolRateSps = rate;
    EXPECT_EQ(RefusalOf(before, s, mgr), rateRefused) << rate;
  }
  for (const double rate : kTakenRates) {
    CJPSKRcvrMgr mgr;
    CJPSKRcvrMgrSettings s = before;
    s.symbolRateSps = rate;
    EXPECT_EQ(RefusalOf(before, s, mgr), "") << rate;
  }
  struct RollOff {
    int filterType;
    float rollOff;
    bool taken;
  };
  const RollOff rollOffs[] = {
      {CJRecvFilter::kFilterRootRaisedCosine, 0.0F, false}, {CJRecvFilter::kFilterRootRaisedCosine, -1.0F, false},
      {CJRecvFilter::kFilterRaisedCosine, 1.01F, false},     {CJRecvFilter::kFilterRaisedCosine, static_cast<float>(kNaN), false},
      {CJRecvFilter::kFilterRaisedCosine, 1.0F, true},       {CJRecvFilter::kFilterRootRaisedCosine, 0.05F, true},
      // Without a filter the roll-off is not used.
      {CJRecvFilter::kFilterNone, -1.0F, true},
  };
  for (const RollOff& r : rollOffs) {
    CJPSKRcvrMgr mgr;
    CJPSKRcvrMgrSettings s = before;
    s.receiveFilterType = r.filterType;
    s.receiveFilterParameter = r.rollOff;
    EXPECT_EQ(RefusalOf(before, s, mgr), r.taken ? "" : rollOffRefused) << r.filterType << " " << r.rollOff;
  }
  // A filter switched on before its roll-off, as a client sets them one by one, is taken: the
  // roll-off is checked when it is set.
  CJPSKRcvrMgrSettings unfiltered = before;
  unfiltered.receiveFilterType = CJRecvFilter::kFilterNone;
  unfiltered.receiveFilterParameter = 0.0F;
  CJPSKRcvrMgrSettings filtered = unfiltered;
  filtered.receiveFilterType = CJRecvFilter::kFilterRootRaisedCosine;
  CJPSKRcvrMgr mgr;
  EXPECT_EQ(RefusalOf(unfiltered, filtered, mgr), "");
}

// The unset rate of a new receiver passes as long as it is left as it is, so that its settings can
// still be saved and recalled; set anew it is refused.
TEST(SingleCarrierSettingRefusal, AnUnsetRateLeftAsItWasPasses) {
  CJPSKRcvrMgr psk;
  const CJPSKRcvrMgrSettings unsetPsk;
  EXPECT_NO_THROW(psk.SetSettings(unsetPsk));
  psk.SetSettings(PSKTestReceiver());
  EXPECT_THROW(psk.SetSettings(unsetPsk), CJError);
  CJDvbRcvrMgr dvb;
  const CJDvbRcvrMgrSettings unsetDvb;
  EXPECT_NO_THROW(dvb.SetSettings(unsetDvb));
  dvb.SetSettings(DvbSReceiver(SYMBOL_QPSK));
  EXPECT_THROW(dvb.SetSettings(unsetDvb), CJError);
}

TEST(SingleCarrierSettingRefusal, DvbRefusesRatesItCannotMeasureWith) {
  const CJDvbRcvrMgrSettings before = DvbSReceiver(SYMBOL_QPSK);
  for (const double rate : kRefusedRates) {
    CJDvbRcvrMgr mgr;
    CJDvbRcvrMgrSettings s = before;
    s.symbolRateSps = rate;
    s.avgEvmOn = true;
    EXPECT_EQ(RefusalOf(before, s, mgr), std::string(kInvalidSymbolRateSettingMessage) + " (CJDvbRcvrMgr::SetSettings\n)")
        << rate;
  }
  for (const double rate : kTakenRates) {
    CJDvbRcvrMgr mgr;
    CJDvbRcvrMgrSettings s = before;
    s.symbolRateSps = rate;
    EXPECT_EQ(RefusalOf(before, s, mgr), "") << rate;
  }
}

// The lowest rate that can be set, on a block whose rate makes it 47,619 samples a symbol: the
// filter's wrapped ends are the whole block, and the run says so instead of passing an empty block on.
TEST(SingleCarrierSettingRefusal, PskWithTooFewSymbolsInTheBlockSaysSo) {
  CJPSKRcvrMgrSettings s = PSKTestReceiver();
  s.symbolRateSps = 21.0;
  CJPSKRcvrMgr mgr;
  mgr.SetSettings(s);
  mgr.SetInputData(ConstantBlock(1 << 16, 1e6));
  EXPECT_EQ(CatchCJError([&mgr] { mgr.ComputeAll(); }).GetMessage(), "Too few symbols to process.");
}

// Symbol rates 1 and 2 on a 1 MS/s block, a million and half a million samples per symbol, made a
// reference of 26 and 13 million samples and peaked near 900 MB before the search refused it. Set
// directly they are refused; the same samples per symbol at a rate that can be set (100 symbols/s on
// blocks of 100 and 50 MS/s) end the run at once, within a few of the block's sizes.
TEST(SingleCarrierSettingRefusal, DvbFarBelowTheBlockRateEndsAtOnceWithinItsMemory) {
  struct Case {
    double samplesPerSymbol;
  };
  constexpr int kSamples = 1 << 16;
  constexpr double kSettableRate = 100.0;
  for (const Case c : {Case{1e6}, Case{5e5}}) {
    CJDvbRcvrMgrSettings s = DvbSReceiver(SYMBOL_QPSK);
    CJDvbRcvrMgr refusing;
    refusing.SetSettings(s);
    s.symbolRateSps = 1e6 / c.samplesPerSymbol;
    EXPECT_THROW(refusing.SetSettings(s), CJError) << s.symbolRateSps;

    s.symbolRateSps = kSettableRate;
    CJDvbRcvrMgr mgr;
    mgr.SetSettings(s);
    const CJSnapshot<CJCArrayTD> block = ConstantBlock(kSamples, kSettableRate * c.samplesPerSymbol);
    const HeapPeak peak;
    mgr.SetInputData(block);
    const CJError error = CatchCJError([&mgr] { mgr.ComputeAll(); });
    EXPECT_EQ(error.GetMessage(), CJDvbSFindSOF::kBlockShorterThanSOFMessage);
    if (HeapPeak::Counts()) {
      EXPECT_LT(peak.BytesAbove(), 8 * sizeof(CJComplex) * kSamples) << c.samplesPerSymbol;
    }
  }
}
