#include <gtest/gtest.h>

#include <complex>
#include <string>
#include <vector>

#include "StandardSequences.h"
#include "demod/ofdm/CJLTE.h"
#include "demod/ofdm/CJLTEReferenceGen.h"
#include "demod/ofdm/CJNR.h"
#include "demod/ofdm/CJNRReferenceGen.h"
#include "demod/ofdm/NumerologyCodes.h"
#include "support/ErrorExpectations.h"
#include "support/PythonReference.h"
#include "support/TestSignals.h"

namespace {

constexpr double kTolerance = 1e-5;

// Subcarrier counts from the smallest served allocation to the widest, with N_ZC from 31 to 3299.
constexpr int kSizes[] = {36, 48, 72, 288, 1200, 3300};

}  // namespace

// Every group and base sequence at every size: the Zadoff-Chu, base and reference sequences of
// both generators against the definitions, with cyclic shifts from the record and from n_PN.
TEST(CJPUSCHReferenceGen, SequencesEqualTheStandardsDefinitions) {
  const int cyclicShift1 = 3;
  const int cyclicShift2 = 4;
  const int nPN = 17;        // (3 + 4 + 17) mod 12 = 0: a shift that wraps whole
  const int nPNOther = 200;  // (3 + 4 + 200) mod 12 = 3
  // One array per size: the sequences of u = 0, v = 0; u = 0, v = 1; u = 1, v = 0; ... in a row.
  std::string snippet = kStandardSequences;
  snippet +=
      "for m in (36, 48, 72, 288, 1200, 3300):\n"
      "    cases = [(u, v) for u in range(30) for v in range(2)]\n"
      "    emit('zc_%d' % m, np.concatenate([base_sequence(u, v, m)[0][:largest_prime_below(m)]\n"
      "                                      for u, v in cases]))\n"
      "    emit('ref_%d' % m, np.concatenate([demod_ref(u, v, (u + v) % 2 * 3, m)\n"
      "                                       for u, v in cases]))\n";
  PythonReference ref;
  ref.Run(snippet);

  CJNR nr;
  nr.cyclicShift1 = cyclicShift1;
  nr.cyclicShift2 = cyclicShift2;
  CJLTE lte;
  lte.cyclicShift1 = cyclicShift1;
  lte.cyclicShift2 = cyclicShift2;
  CJNRReferenceGen nrGen;
  nrGen.SetNR(&nr);
  CJLTEReferenceGen lteGen;
  lteGen.SetLTE(&lte);
  for (const int m : kSizes) {
    const std::vector<std::complex<double>> allZC = ref.GetComplex("zc_" + std::to_string(m));
    const std::vector<std::complex<double>> allRef = ref.GetComplex("ref_" + std::to_string(m));
    const std::size_t nZC = allZC.size() / 60;
    for (int u = 0; u < 30; ++u) {
      for (int v = 0; v < 2; ++v) {
        SCOPED_TRACE(testing::Message() << "u " << u << " v " << v << " M " << m);
        const std::size_t index = static_cast<std::size_t>(2 * u + v);
        const std::span<const std::complex<double>> zc(allZC.data() + index * nZC, nZC);
        const std::span<const std::complex<double>> expected(allRef.data() + index * m,
                                                             static_cast<std::size_t>(m));
        // The snippet's shift alternates between 0 and 3 twelfths.
        const int shiftNPN = (u + v) % 2 == 0 ? nPN : nPNOther;

        nrGen.MakeQthRootZCSequence(u, v, m);
        ASSERT_EQ(nrGen.GetZCSequence().size(), zc.size());
        EXPECT_LE(MaxAbsError(nrGen.GetZCSequence(), zc), kTolerance);
        nrGen.MakePUSCHDemodRef(u, v, shiftNPN, m);
        ASSERT_EQ(nrGen.GetNumDemodRefPoints(), m);
        EXPECT_LE(MaxAbsError(nrGen.GetDemodRef(), expected), kTolerance);

        lteGen.MakePUSCHDemodRef(u, v, shiftNPN, m);
        ASSERT_EQ(lteGen.GetNumDemodRefPoints(), m);
        EXPECT_LE(MaxAbsError(lteGen.GetDemodRef(), expected), kTolerance);
        ASSERT_EQ(lteGen.GetBaseSequence().size(), static_cast<std::size_t>(m));
      }
    }
  }
}

// The base sequence repeats the Zadoff-Chu sequence cyclically over m values.
TEST(CJPUSCHReferenceGen, BaseSequenceExtendsTheZadoffChuSequenceCyclically) {
  CJLTEReferenceGen gen;
  gen.MakePUSCHQthRootZCSequence(7, 1, 300);
  const std::span<const CJComplex> zc = gen.GetZCSequence();
  ASSERT_EQ(zc.size(), 293u);
  gen.MakePUSCHBaseSequence(300);
  const std::span<const CJComplex> base = gen.GetBaseSequence();
  ASSERT_EQ(base.size(), 300u);
  for (std::size_t n = 0; n < base.size(); ++n) EXPECT_EQ(base[n], zc[n % zc.size()]) << n;
}

// The first slot's reference follows the record's cell and hopping settings (the steps of the
// receivers, computed here with the standard's Gold sequence).
TEST(CJPUSCHReferenceGen, FirstSlotReferenceFollowsTheCellSettings) {
  struct Case {
    int cellIdentity;
    int shiftOffset;
    bool groupHopping;
    bool sequenceHopping;
    int nrResourceBlocks;
    int lteBandwidthType;
  };
  const Case cases[] = {
      // The receivers' settings: u = 0, v = 0, c_init = 0.
      {0, 0, false, false, 24, LTE_BW_1_4MHZ},
      // Sequence hopping draws v from 6 resource blocks on.
      {97, 5, false, true, 25, LTE_BW_1_4MHZ},
      {503, 29, true, true, 50, LTE_BW_10MHZ},
      {311, 0, true, false, 100, LTE_BW_20MHZ},
      {42, 17, false, false, 30, LTE_BW_3MHZ},
  };
  const int lteResourceBlocks[] = {0, 6, 15, 25, 50, 75, 100};
  std::string snippet = kStandardSequences;
  snippet +=
      "def first_slot(cell, dss, gh, sh, m, pn_length):\n"
      "    fss = ((cell % 30) + dss) % 30\n"
      "    c_init = fss + 32 * (cell // 30) if sh else cell // 30\n"
      "    c = gold(c_init, pn_length)\n"
      "    byte = int(sum(int(c[i]) << i for i in range(8)))\n"
      "    fgh = byte % 30 if gh else 0\n"
      "    v = int(c[0]) if (m >= 72 and not gh and sh) else 0\n"
      "    return demod_ref((fgh + fss) % 30, v, (2 + byte) % 12, m)\n";
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const std::string cell = std::to_string(c.cellIdentity) + ", " + std::to_string(c.shiftOffset) +
                             ", " + (c.groupHopping ? "True" : "False") + ", " +
                             (c.sequenceHopping ? "True" : "False") + ", ";
    snippet += "emit('nr" + std::to_string(i) + "', first_slot(" + cell +
               std::to_string(12 * c.nrResourceBlocks) + ", 8 * 14 + 8))\n";
    snippet += "emit('lte" + std::to_string(i) + "', first_slot(" + cell +
               std::to_string(12 * lteResourceBlocks[c.lteBandwidthType]) + ", 160 * 7 + 8))\n";
  }
  PythonReference ref;
  ref.Run(snippet);

  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(testing::Message() << "case " << i);
    CJNR nr;
    nr.Initialize(NR_SIGNAL_PUSCH, NR_SCS_30KHZ, CP_NORMAL, NR_MOD_QPSK);
    nr.SetNumResourceBlocks(c.nrResourceBlocks);
    CJLTE lte;
    lte.Initialize(LTE_SIGNAL_PUSCH, c.lteBandwidthType, CP_NORMAL, LTE_MOD_QPSK);
    nr.cellIdentity = lte.cellIdentity = c.cellIdentity;
    nr.sequenceShiftOffset = lte.sequenceShiftOffset = c.shiftOffset;
    nr.groupHoppingOn = lte.groupHoppingOn = c.groupHopping;
    nr.sequenceHoppingOn = lte.sequenceHoppingOn = c.sequenceHopping;
    nr.cyclicShift1 = lte.cyclicShift1 = 2;

    CJNRReferenceGen nrGen;
    nrGen.SetNR(&nr);
    nrGen.MakeFirstSlotDemodRef();
    EXPECT_LE(MaxAbsError(nrGen.GetDemodRef(), ref.GetComplex("nr" + std::to_string(i))),
              kTolerance);
    CJLTEReferenceGen lteGen;
    lteGen.SetLTE(&lte);
    lteGen.MakeSlotDemodRef(0);
    EXPECT_LE(MaxAbsError(lteGen.GetDemodRef(), ref.GetComplex("lte" + std::to_string(i))),
              kTolerance);
  }
}

// Every slot of a frame has its own cyclic shift even without hopping: n_PN(n_s) = c(8 N_symb n_s)
// + ... + 128 c(8 N_symb n_s + 7) (TS 36.211 5.5.2.1.1), with either prefix; a slot outside the
// frame is refused.
TEST(CJPUSCHReferenceGen, EverySlotOfTheFrameHasItsOwnLTEReference) {
  std::string snippet = kStandardSequences;
  snippet +=
      "for cp, symbols in ((1, 7), (2, 6)):\n"
      "    c = gold(0, 8 * symbols * 20)\n"
      "    emit('slots_%d' % cp, np.concatenate([demod_ref(0, 0, (1 + int(sum(int(c[8 * symbols * "
      "s + i]) << i for i in range(8)))) % 12, 72) for s in range(20)]))\n";
  PythonReference ref;
  ref.Run(snippet);
  for (const int cp : {CP_NORMAL, CP_EXTENDED}) {
    SCOPED_TRACE(testing::Message() << "prefix " << cp);
    CJLTE lte;
    lte.Initialize(LTE_SIGNAL_PUSCH, LTE_BW_1_4MHZ, cp, LTE_MOD_QPSK);
    lte.cyclicShift2 = 1;
    CJLTEReferenceGen gen;
    gen.SetLTE(&lte);
    const std::vector<std::complex<double>> expected = ref.GetComplex("slots_" + std::to_string(cp));
    for (int slot = 0; slot < CJLTEReferenceGen::kSlotsPerFrame; ++slot) {
      gen.MakeSlotDemodRef(slot);
      EXPECT_LE(MaxAbsError(gen.GetDemodRef(),
                            std::span(expected).subspan(static_cast<std::size_t>(72 * slot), 72)),
                kTolerance)
          << "slot " << slot;
    }
  }
  const ExpectedError cases[] = {
      {"slot 20", [] {
         CJLTE lte;
         lte.Initialize(LTE_SIGNAL_PUSCH, LTE_BW_1_4MHZ, CP_NORMAL, LTE_MOD_QPSK);
         CJLTEReferenceGen gen;
         gen.SetLTE(&lte);
         gen.MakeSlotDemodRef(20);
       },
       0, "Invalid slot number.", "CJLTEReferenceGen::MakeSlotDemodRef\n"},
  };
  ExpectErrors(cases);
}

TEST(CJPUSCHReferenceGen, PSSEqualsTheStandardsDefinition) {
  PythonReference ref;
  ref.Run(std::string(kStandardSequences) + "emit('pss', pss(25))\n");
  CJLTEReferenceGen gen;
  gen.MakePSSSymbols();
  ASSERT_EQ(gen.GetPSS().size(), 62u);
  EXPECT_LE(MaxAbsError(gen.GetPSS(), ref.GetComplex("pss")), 1e-6);
  for (const CJComplex& d : gen.GetPSS()) EXPECT_NEAR(d.Mag(), 1.0f, 1e-6f);
  // Again, into the same array.
  const CJComplex* const first = gen.GetPSS().data();
  gen.MakePSSSymbols();
  EXPECT_EQ(gen.GetPSS().data(), first);
  EXPECT_LE(MaxAbsError(gen.GetPSS(), ref.GetComplex("pss")), 1e-6);
}

TEST(CJPUSCHReferenceGen, RefusesBadParameters) {
  CJNR nr;
  CJNRReferenceGen nrGen;
  CJLTEReferenceGen lteGen;
  CJLTE lte;
  const std::string nrRef = "CJNRReferenceGen::MakePUSCHDemodRef\n";
  const std::string lteRef = "CJLTEReferenceGen::MakePUSCHDemodRef\n";
  const ExpectedError cases[] = {
      {"NR no record", [&] { nrGen.MakePUSCHDemodRef(0, 0, 0, 36); }, 0,
       "Null pointer to NR configuration object.", nrRef},
      {"LTE no record", [&] { lteGen.MakePUSCHDemodRef(0, 0, 0, 36); }, 0,
       "Null pointer to LTE Info object.", lteRef},
      {"NR base first", [&] { nrGen.MakeBaseSequence(36); }, 0,
       "No Qth root Zadoff-Chu sequence data. Call MakeQthRootZCSequence() first.",
       "CJNRReferenceGen::MakeBaseSequence\n"},
      {"LTE base first", [&] { lteGen.MakePUSCHBaseSequence(36); }, 0,
       "No Qth root Zadoff-Chu sequence data. Call MakeQthRootZCSequence() first.",
       "CJLTEReferenceGen::MakePUSCHBaseSequence\n"},
      {"NR M 0", [&] { nrGen.SetNR(&nr), nrGen.MakePUSCHDemodRef(0, 0, 0, 0); }, 0,
       "Invalid number of subcarriers in reference sequence.", nrRef},
      {"NR M 12", [&] { nrGen.MakePUSCHDemodRef(0, 0, 0, 12); }, 0,
       "Reference sequence not yet implemented for this number of subcarriers.", nrRef},
      {"LTE M 24", [&] { lteGen.SetLTE(&lte), lteGen.MakePUSCHDemodRef(0, 0, 0, 24); }, 0,
       "Reference sequence not yet implemented for this number of subcarriers.", lteRef},
      {"NR u 30", [&] { nrGen.MakePUSCHDemodRef(30, 0, 0, 36); }, 0,
       "Invalid value for group number u.", nrRef},
      {"LTE u -1", [&] { lteGen.MakePUSCHQthRootZCSequence(-1, 0, 36); }, 0,
       "Invalid value for group number u.", "CJLTEReferenceGen::MakePUSCHQthRootZCSequence\n"},
      {"NR v 2", [&] { nrGen.MakeQthRootZCSequence(0, 2, 36); }, 0,
       "Invalid value for base sequence number v.", "CJNRReferenceGen::MakeQthRootZCSequence\n"},
      {"LTE M too big", [&] { lteGen.MakePUSCHDemodRef(0, 0, 0, 3600); }, 0, "Number too big.",
       "CJPrimes::MaxPrimeLessThan\n" + lteRef},
      {"NR base M 0", [&] { nrGen.MakeQthRootZCSequence(0, 0, 36), nrGen.MakeBaseSequence(0); }, 0,
       "Invalid number of subcarriers in reference sequence.",
       "CJNRReferenceGen::MakeBaseSequence\n"},
  };
  ExpectErrors(cases);
  // M = 36 is the smallest size served, with N_ZC = 31.
  nrGen.MakePUSCHDemodRef(0, 0, 0, 36);
  EXPECT_EQ(nrGen.GetZCSequence().size(), 31u);
}
