#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CJCArrayTD.h"
#include "demod/ofdm/CJLTE.h"
#include "demod/ofdm/CJLTEPDSCHRcvr.h"
#include "demod/ofdm/CJLTEPUSCHRcvr.h"
#include "demod/ofdm/NumerologyCodes.h"
#include "support/ErrorExpectations.h"

namespace {

template <typename Rcvr>
const char* ClassName();
template <>
const char* ClassName<CJLTEPUSCHRcvr>() {
  return "CJLTEPUSCHRcvr";
}
template <>
const char* ClassName<CJLTEPDSCHRcvr>() {
  return "CJLTEPDSCHRcvr";
}

template <typename Rcvr>
class LTERcvrRefusals : public testing::Test {};

using LTEReceivers = testing::Types<CJLTEPUSCHRcvr, CJLTEPDSCHRcvr>;
TYPED_TEST_SUITE(LTERcvrRefusals, LTEReceivers);

}  // namespace

// Both LTE receivers refuse a missing or blank record, a missing block and a block at another rate,
// with their own trail.
TYPED_TEST(LTERcvrRefusals, RefusesBadSettingsAndInput) {
  TypeParam unconfigured;
  const CJLTE blank;
  TypeParam blankRecord;
  blankRecord.SetLTE(&blank);
  CJLTE lte;
  lte.Initialize(LTE_SIGNAL_PUSCH, LTE_BW_1_4MHZ, CP_NORMAL, LTE_MOD_QPSK);
  TypeParam rcvr;
  rcvr.SetLTE(&lte);
  const std::vector<CJComplex> samples(2047);
  CJCArrayTD wrongRate;
  wrongRate.Set(samples.data(), 2047, CJLTE::kSampleRateHz + 2.0, 0.0);
  const std::string init = std::string(ClassName<TypeParam>()) + "::Initialize\n";
  const std::string compute = std::string(ClassName<TypeParam>()) + "::Compute\n";
  const ExpectedError cases[] = {
      {"no record", [&] { unconfigured.Initialize(); }, 0, "Null pointer to LTE Info object.",
       init},
      {"blank record", [&] { blankRecord.Initialize(); }, 0, "Invalid LTE bandwidth type.", init},
      {"no input", [&] { rcvr.SetInput(nullptr), rcvr.Compute(); }, 0,
       "Null pointer to input data.", compute},
      {"wrong rate", [&] { rcvr.SetInput(&wrongRate), rcvr.Compute(); }, 0,
       "Invalid input sample rate.", compute},
  };
  ExpectErrors(cases);
}

// A block shorter than the reference symbol holds no reference: it is too short to measure, which the
// manager answers with its status, not an error.
TYPED_TEST(LTERcvrRefusals, ABlockShorterThanTheReferenceHoldsNone) {
  CJLTE lte;
  lte.Initialize(LTE_SIGNAL_PUSCH, LTE_BW_1_4MHZ, CP_NORMAL, LTE_MOD_QPSK);
  TypeParam rcvr;
  rcvr.SetLTE(&lte);
  const std::vector<CJComplex> samples(2047, CJComplex(1.0F, 0.0F));
  CJCArrayTD shortBlock;
  shortBlock.Set(samples.data(), 2047, CJLTE::kSampleRateHz, 0.0);
  rcvr.SetInput(&shortBlock);
  EXPECT_NO_THROW(rcvr.Compute());
  EXPECT_FALSE(rcvr.GetReferenceFound());
  EXPECT_EQ(rcvr.GetNumSlotsMeasured(), 0);
}
