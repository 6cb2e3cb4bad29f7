#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "demod/ofdm/CJLTE.h"
#include "demod/ofdm/CJLTETransformPrecoder.h"
#include "demod/ofdm/CJNR.h"
#include "demod/ofdm/CJNRTransformPrecoder.h"
#include "demod/ofdm/NumerologyCodes.h"
#include "support/ErrorExpectations.h"
#include "support/PythonReference.h"
#include "support/TestSignals.h"

namespace {

// numpy's inverse DFT of each block of m values, made unitary.
constexpr const char* kUnitaryInverseDFT =
    "for name, x, m in (('nr', nr, nr_m), ('lte', lte, lte_m)):\n"
    "    blocks = x.reshape(-1, int(m))\n"
    "    emit(name, np.fft.ifft(blocks, axis=1) * np.sqrt(m))\n";

}  // namespace

// Decode is the unitary inverse DFT of every block of the record's subcarriers, for NR at any
// spacing and for LTE.
TEST(CJTransformPrecoder, DecodeIsTheUnitaryInverseDFTOfEachBlock) {
  CJNR nr;
  nr.Initialize(NR_SIGNAL_PUSCH, NR_SCS_30KHZ, CP_NORMAL, NR_MOD_QPSK);
  nr.SetNumResourceBlocks(25);
  CJLTE lte;
  lte.Initialize(LTE_SIGNAL_PUSCH, LTE_BW_10MHZ, CP_NORMAL, LTE_MOD_QPSK);
  ASSERT_EQ(lte.GetNumSubcarriers(), 600);
  const std::vector<CJComplex> nrValues = RandomComplex(3 * 300, 1);
  const std::vector<CJComplex> lteValues = RandomComplex(2 * 600, 2);

  PythonReference ref;
  ref.SetInput("nr", nrValues);
  ref.SetInput("lte", lteValues);
  ref.SetScalar("nr_m", 300);
  ref.SetScalar("lte_m", 600);
  ref.Run(kUnitaryInverseDFT);

  CJNRTransformPrecoder nrPrecoder;
  nrPrecoder.SetNR(&nr);
  nrPrecoder.Decode(nrValues.data(), static_cast<int>(nrValues.size()));
  ASSERT_EQ(nrPrecoder.GetNumOutputPoints(), 900);
  EXPECT_LE(RelativeRmsError({nrPrecoder.GetOutputData(), 900}, ref.GetComplex("nr")), 1e-4);

  CJLTETransformPrecoder ltePrecoder;
  ltePrecoder.SetLTE(&lte);
  ltePrecoder.Decode(lteValues.data(), static_cast<int>(lteValues.size()));
  ASSERT_EQ(ltePrecoder.GetNumOutputPoints(), 1200);
  EXPECT_LE(RelativeRmsError({ltePrecoder.GetOutputData(), 1200}, ref.GetComplex("lte")), 1e-4);

  // A one-block call after the two-block one shrinks the output and reuses the grid.
  ltePrecoder.Decode(lteValues.data() + 600, 600);
  ASSERT_EQ(ltePrecoder.GetNumOutputPoints(), 600);
  const std::vector<std::complex<double>> lteExpected = ref.GetComplex("lte");
  EXPECT_LE(
      RelativeRmsError({ltePrecoder.GetOutputData(), 600}, std::span(lteExpected).subspan(600)),
      1e-4);
}

// A new spacing or allocation is picked up at the next call.
TEST(CJTransformPrecoder, FollowsTheRecord) {
  CJNR nr;
  nr.Initialize(NR_SIGNAL_PUSCH, NR_SCS_15KHZ, CP_NORMAL, NR_MOD_QPSK);
  nr.SetNumResourceBlocks(24);
  CJNRTransformPrecoder precoder;
  precoder.SetNR(&nr);
  // A single tone on subcarrier 1 de-precodes into e^(j 2 pi n / M) / sqrt(M).
  for (const int numRB : {24, 30}) {
    nr.SetNumResourceBlocks(numRB);
    const int m = 12 * numRB;
    std::vector<CJComplex> tone(static_cast<std::size_t>(m));
    tone[1] = {1.0f, 0.0f};
    precoder.Decode(tone.data(), m);
    std::vector<std::complex<double>> expected;
    for (int n = 0; n < m; ++n)
      expected.push_back(std::polar(1.0 / std::sqrt(m), 2.0 * std::numbers::pi * n / m));
    EXPECT_LE(RelativeRmsError({precoder.GetOutputData(), static_cast<std::size_t>(m)}, expected),
              1e-4)
        << numRB;
  }
}

TEST(CJTransformPrecoder, RefusesCountsThatAreNotWholeBlocks) {
  CJLTE lte;
  lte.Initialize(LTE_SIGNAL_PUSCH, LTE_BW_10MHZ, CP_NORMAL, LTE_MOD_QPSK);
  CJLTETransformPrecoder lteOK;
  lteOK.SetLTE(&lte);
  CJLTETransformPrecoder lteNone;
  CJNR nr;
  nr.Initialize(NR_SIGNAL_PUSCH, NR_SCS_15KHZ, CP_NORMAL, NR_MOD_QPSK);
  nr.SetNumResourceBlocks(50);
  CJNRTransformPrecoder nrOK;
  nrOK.SetNR(&nr);
  CJNRTransformPrecoder nrNone;
  const std::vector<CJComplex> values(1200);
  const CJComplex* const data = values.data();
  const std::string lteTrail = "CJLTETransformPrecoder::Decode\n";
  const std::string nrTrail = "CJNRTransformPrecoder::Decode\n";
  const ExpectedError cases[] = {
      {"LTE 1000", [&] { lteOK.Decode(data, 1000); }, 0, "Invalid number of input symbols.",
       lteTrail},
      {"LTE 0", [&] { lteOK.Decode(data, 0); }, 0, "Invalid number of input symbols.", lteTrail},
      {"LTE null", [&] { lteOK.Decode(nullptr, 600); }, 0, "Null pointer to input data.", lteTrail},
      {"LTE no record", [&] { lteNone.Decode(data, 600); }, 0, "Null pointer to LTE Info object.",
       lteTrail},
      {"NR 610", [&] { nrOK.Decode(data, 610); }, 0, "Invalid number of input symbols.", nrTrail},
      {"NR -600", [&] { nrOK.Decode(data, -600); }, 0, "Invalid number of input symbols.", nrTrail},
      {"NR null", [&] { nrOK.Decode(nullptr, 600); }, 0, "Null pointer to input data.", nrTrail},
      {"NR no record", [&] { nrNone.Decode(data, 600); }, 0,
       "Null pointer to NR configuration object.", nrTrail},
  };
  ExpectErrors(cases);
  // A failed call keeps the last output.
  lteOK.Decode(data, 1200);
  EXPECT_THROW(lteOK.Decode(data, 1000), CJError);
  EXPECT_EQ(lteOK.GetNumOutputPoints(), 1200);
}
