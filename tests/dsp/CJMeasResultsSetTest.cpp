/*
 * Tests the measurement result records in two respects: the exact text they format to, and how a
 * set of them is copied and cleared. The texts come from one table of records with expected
 * strings, which is run once in the default locale and once in one with a decimal comma. The copy
 * tests fill a set with non-default values, copy it in several ways and compare value by value,
 * while also demanding that no record is shared between sets. A set holds one modulation record in
 * a variant, from which its kind follows, next to separately owned spectrum, BER and time domain
 * records that may be absent.
 */
#include "dsp/CJMeasResultsSet.h"

#include "dsp/CJSymbol.h"
#include "support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <variant>

namespace {

CJSpectrumMeasResults Spectrum(float cn, float cno, float powerdBm, double occBWHz) {
  CJSpectrumMeasResults r;
  // A default record formats to an empty text, so a record that should show its values is marked
  // valid here.
  r.valid = true;
  r.cnRatiodB = cn;
  r.cnoRatiodBHz = cno;
  r.carrierPowerdBm = powerdBm;
  r.occupiedBWHz = occBWHz;
  return r;
}

// Lets a table row give its values by position. The last eight are all floats, so two swapped
// values would still compile; keep the order when adding a row.
struct PSKFields {
  int type;
  double rateSps;
  double carrierHz;
  float esNo, ebNo, evm, evmdB, mer, dcOffset, imbalance, quadrature;
};

CJPSKMeasResults PSK(const PSKFields& f) {
  CJPSKMeasResults r;
  // Both flags are needed for the fields to be printed: with the clock alone the text is still
  // "Status No Demod".
  r.clockFound = r.carrierFound = true;
  r.symbolType = f.type;
  r.symbolRateSps = f.rateSps;
  r.carrierFreqHz = f.carrierHz;
  r.esNodB = f.esNo;
  r.ebNodB = f.ebNo;
  r.evmPercent = f.evm;
  // Held as a negative level but printed with its sign turned, so -40.0 reads "40.0 dB".
  r.evmdB = f.evmdB;
  // A MER of exactly 0 is left out of the text. The test is on the value and not on its rounded
  // form: 0.001 still prints "MER 0.00 %".
  r.merPercent = f.mer;
  r.iqDCOffsetdB = f.dcOffset;
  r.iqImbalancedB = f.imbalance;
  r.quadratureErrorDeg = f.quadrature;
  return r;
}

struct TextCase {
  std::variant<CJSpectrumMeasResults, CJPSKMeasResults> record;
  // Rounding follows the exact stored value: 0.25 is a tie and gives 0.2, while 23.45F lies just
  // above its decimal and gives 23.5. A unit starts at its own size, so 999.0 stays "999.0 Hz" and
  // 1000.0 becomes "1.000 kHz". The choice looks at the signed value, which leaves -1.5e6 as
  // "-1500000.0 Hz".
  const char* text;
};

// Expected texts come from Python's printf-style formatting of the same single-precision values.
const TextCase kTextCases[] = {
    {CJSpectrumMeasResults{}, ""},
    {Spectrum(12.34F, 72.06F, -10.25F, 1e6),
     "C/N 12.3 dB, C/No 72.1 dB-Hz, Carrier power -10.2 dBm, Occ BW 1.000 MHz"},
    {Spectrum(0.05F, -0.05F, 0.25F, 999.0),
     "C/N 0.1 dB, C/No -0.1 dB-Hz, Carrier power 0.2 dBm, Occ BW 999.0 Hz"},
    {Spectrum(-3.35F, 60.0F, 23.45F, 1e9),
     "C/N -3.3 dB, C/No 60.0 dB-Hz, Carrier power 23.5 dBm, Occ BW 1.000 GHz"},
    {Spectrum(1, 2, 3, 1e9 + 1), "C/N 1.0 dB, C/No 2.0 dB-Hz, Carrier power 3.0 dBm, Occ BW 1.000 GHz"},
    {Spectrum(1, 2, 3, 1000.0), "C/N 1.0 dB, C/No 2.0 dB-Hz, Carrier power 3.0 dBm, Occ BW 1.000 kHz"},
    {Spectrum(1, 2, 3, 1500.0), "C/N 1.0 dB, C/No 2.0 dB-Hz, Carrier power 3.0 dBm, Occ BW 1.500 kHz"},
    {Spectrum(1, 2, 3, 2.4e9), "C/N 1.0 dB, C/No 2.0 dB-Hz, Carrier power 3.0 dBm, Occ BW 2.400 GHz"},
    {Spectrum(1, 2, 3, 0.0), "C/N 1.0 dB, C/No 2.0 dB-Hz, Carrier power 3.0 dBm, Occ BW 0.0 Hz"},
    // A power just below 0 dBm rounds to zero and reads without a sign.
    {Spectrum(-0.04F, 2, -0.04F, 0.0), "C/N 0.0 dB, C/No 2.0 dB-Hz, Carrier power 0.0 dBm, Occ BW 0.0 Hz"},
    {PSK({12, 1e6, 2.4e9, 20.0F, 13.9794F, 1.0F, -40.0F, 0.0F, -35.1234F, 0.0456F, -0.5F}),
     "Symbol type 16-QAM, Symbol rate 1.000000 Msps, Carrier freq 2.400000 GHz, Es/No 20.0 dB, "
     "Eb/No 14.0 dB, EVM 1.00 %, 40.0 dB, IQ DC offset -35.123 dB, IQ imbalance 0.046 dB, "
     "Quadrature error -0.500 Deg"},
    {PSK({21, 2.5e6, 1e6, 10.05F, 10.05F, 3.456F, -29.23F, 2.5F, -40.0F, 0.0F, 0.0F}),
     "Symbol type DVB-S Pi/2-BPSK, Symbol rate 2.500000 Msps, Carrier freq 1.000000 MHz, Es/No 10.1 dB, "
     "Eb/No 10.1 dB, EVM 3.46 %, 29.2 dB, MER 2.50 %, IQ DC offset -40.000 dB, IQ imbalance 0.000 dB, "
     "Quadrature error 0.000 Deg"},
    // Without its clock the receiver measured none of the fields: not a perfect 0.00 % EVM; nor
    // with its clock but without its carrier, which would leave the symbols turning.
    {CJPSKMeasResults{.symbolRateSps = 1e5, .symbolType = 2, .carrierFreqHz = 100e6}, "Status No Demod"},
    {CJPSKMeasResults{.clockFound = true, .symbolRateSps = 1e5, .symbolType = 2, .carrierFreqHz = 100e6},
     "Status No Demod"},
    {CJPSKMeasResults{}, "Status No Demod"},
    // A DVB frame of another modulation than the one set was not measured either, and says why.
    {CJPSKMeasResults{.symbolType = 2, .carrierFreqHz = 100e6, .modulationMismatch = true},
     "Status Modulation Mismatch"},
    {PSK({2, 1e9, -1.5e6, -1.0F, 0.0F, 100.0F, 0.0F, -1.0F, 1.0F, 2.0F, 3.0F}),
     "Symbol type QPSK, Symbol rate 1.000000 Gsps, Carrier freq -1500000.0 Hz, Es/No -1.0 dB, "
     "Eb/No 0.0 dB, EVM 100.00 %, 0.0 dB, MER -1.00 %, IQ DC offset 1.000 dB, IQ imbalance 2.000 dB, "
     "Quadrature error 3.000 Deg"},
    {PSK({5, 3e9, 1e9 + 0.5, 5.0F, 0.2F, 0.125F, -58.0618F, 0.001F, 0.0005F, 0.0015F, -0.0005F}),
     "Symbol type 8-PSK, Symbol rate 3.000000 Gsps, Carrier freq 1.000000 GHz, Es/No 5.0 dB, "
     "Eb/No 0.2 dB, EVM 0.12 %, 58.1 dB, MER 0.00 %, IQ DC offset 0.001 dB, IQ imbalance 0.002 dB, "
     "Quadrature error -0.001 Deg"},
    {PSK({2, 999.0, 1000.0, 0, 0, 0, 0, 0, 0, 0, 0}),
     "Symbol type QPSK, Symbol rate 999.0 sps, Carrier freq 1.000 kHz, Es/No 0.0 dB, Eb/No 0.0 dB, "
     "EVM 0.00 %, 0.0 dB, IQ DC offset 0.000 dB, IQ imbalance 0.000 dB, Quadrature error 0.000 Deg"},
};

std::string Text(const TextCase& c) {
  return std::visit([](const auto& r) { return r.MakeResultsString(); }, c.record);
}

// Fills all four parts, each with one value that differs from its default, so a copy that merely
// creates zeroed records fails the comparison.
CJMeasResultsSet FullSet() {
  CJMeasResultsSet set;
  set.spectrum = CJSpectrumMeasResults::MakeCopy(nullptr);
  set.spectrum->occupiedBWHz = 1.5e6;
  // Switches the variant to the PSK record and returns a reference to it, so Kind changes with
  // this line too.
  set.record.emplace<CJPSKMeasResults>().esNodB = 23.5F;
  set.ber = CJBERMeasResults::MakeCopy(nullptr);
  // 2 to the power 40 needs more than 32 bits; a count narrowed to 32 bits would come back as 0.
  set.ber->bitsCompared = 1LL << 40;
  set.td = CJTDMeasResults::MakeCopy(nullptr);
  set.td->peakToAveragedB = 3.0F;
  return set;
}

// Checks equal values in separate objects. Passing the same set twice would fail as soon as it
// holds a spectrum, BER or time domain record, because the pointers would match.
void ExpectSameRecords(const CJMeasResultsSet& a, const CJMeasResultsSet& b) {
  EXPECT_EQ(a.Kind(), b.Kind());
  EXPECT_TRUE(a.record == b.record);
  auto same = [](const auto& x, const auto& y) {
    // Guards the dereference below. A failure leaves only this lambda, so the remaining records
    // are still compared.
    ASSERT_EQ(x == nullptr, y == nullptr);
    if (x) {
      EXPECT_NE(x.get(), y.get()) << "records must not be shared";
      EXPECT_TRUE(*x == *y);
    }
  };
  same(a.spectrum, b.spectrum);
  same(a.ber, b.ber);
  same(a.td, b.td);
}

// The fixture is empty; it exists to repeat one test for each record type in the list.
template <class Record>
class MeasRecord : public ::testing::Test {};
using RecordTypes = ::testing::Types<CJSpectrumMeasResults, CJTDMeasResults, CJPSKMeasResults, CJFSKMeasResults,
                                     CJBTMeasResults, CJWLANMeasResults, CJLTEMeasResults, CJNRMeasResults,
                                     CJBERMeasResults>;
TYPED_TEST_SUITE(MeasRecord, RecordTypes);

}  // namespace

TEST(CJMeasResultsText, RecordsToExactTexts) {
  for (const auto& c : kTextCases) EXPECT_EQ(Text(c), c.text);
}

TEST(CJMeasResultsText, DecimalPointIgnoresTheLocale) {
  const ScopedLocale comma("de_DE.UTF-8");
  if (!comma.Installed()) GTEST_SKIP() << "de_DE.UTF-8 locale not available";
  // Proves that the C library now writes a comma. Without this check the texts could pass simply
  // because the locale had no effect.
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  ASSERT_STREQ(probe, "1,5") << "the locale switch did not take effect";
  for (const auto& c : kTextCases) EXPECT_EQ(Text(c), c.text);
}

TEST(CJMeasResultsText, EbNoOfA16QAMRecord) {
  CJPSKMeasResults r;
  r.clockFound = r.carrierFound = true;
  r.symbolType = SYMBOL_16QAM;
  r.esNodB = 20.0F;
  // 16-QAM carries 4 bits per symbol, so Eb/No is 20 - 10 log10(4) = 13.98 dB, printed as 14.0.
  r.ebNodB = CJSymbol::EbNodBFromEsNodB(r.esNodB, CJSymbol::BitsPerSymbol(r.symbolType));
  EXPECT_NE(r.MakeResultsString().find("Es/No 20.0 dB, Eb/No 14.0 dB, "), std::string::npos);
}

TYPED_TEST(MeasRecord, CopyOfNullIsZeroedAndCopiesAreEqualButSeparate) {
  // A null source yields a zeroed record, not a null pointer, which FullSet relies on when it
  // writes through the result at once.
  const auto zero = TypeParam::MakeCopy(nullptr);
  ASSERT_NE(zero, nullptr);
  EXPECT_TRUE(*zero == TypeParam{});
  const auto copy = TypeParam::MakeCopy(zero.get());
  EXPECT_NE(copy.get(), zero.get());
  EXPECT_TRUE(*copy == *zero);
}

TEST(CJMeasResultsSet, SetCopiesEveryRecordDeeply) {
  // Held on the heap so that it can be destroyed before the copies are read.
  auto source = std::make_unique<CJMeasResultsSet>(FullSet());
  CJMeasResultsSet target;
  target.Set(source.get());
  ExpectSameRecords(target, *source);

  const CJMeasResultsSet byConstruction(*source);
  // Declared first and assigned on the next line, so that the assignment operator is tested and
  // not the copy constructor again.
  CJMeasResultsSet byAssignment;
  byAssignment = *source;
  const CJMeasResultsSet expected = FullSet();
  // Changed after copying: a copy that shared the record would now read -1.0 instead of 23.5. This
  // is also why the expected set is built afresh.
  std::get<CJPSKMeasResults>(source->record).esNodB = -1.0F;
  source.reset();  // the copies must not reach into the freed records (ASan)
  // The list needs pointers of one type, so the two non-const sets are viewed as const to match
  // byConstruction.
  for (const CJMeasResultsSet* copy : {&std::as_const(target), &byConstruction, &std::as_const(byAssignment)}) {
    ExpectSameRecords(*copy, expected);
    EXPECT_EQ(copy->Get<CJPSKMeasResults>()->esNodB, 23.5F);
    EXPECT_EQ(copy->ber->bitsCompared, 1LL << 40);
  }
}

TEST(CJMeasResultsSet, SetDropsRecordsAbsentFromTheSource) {
  CJMeasResultsSet target = FullSet();
  // Has no modulation record and no BER, both of which the target holds, so Set must remove them
  // and not merge the two sets.
  CJMeasResultsSet spectrumOnly;
  spectrumOnly.spectrum = CJSpectrumMeasResults::MakeCopy(nullptr);
  spectrumOnly.td = CJTDMeasResults::MakeCopy(nullptr);
  target.Set(&spectrumOnly);
  ExpectSameRecords(target, spectrumOnly);
  EXPECT_EQ(target.Get<CJPSKMeasResults>(), nullptr);

  // Null empties the set, as Clear does.
  target.Set(nullptr);
  EXPECT_EQ(target.Kind(), MeasResultsKind::None);
  EXPECT_EQ(target.spectrum, nullptr);
  EXPECT_EQ(target.td, nullptr);
}

TEST(CJMeasResultsSet, ClearAndSelfCopy) {
  CJMeasResultsSet set = FullSet();
  // Dropping the old records before copying would lose the data here, since source and target are
  // the same object.
  set.Set(&set);
  ExpectSameRecords(set, FullSet());
  set.Clear();
  ExpectSameRecords(set, CJMeasResultsSet{});
}

TEST(CJMeasResultsSet, KindFollowsTheRecordItCarries) {
  const struct {
    MeasResultsRecord record;
    MeasResultsKind kind;
  } cases[] = {
      {std::monostate{}, MeasResultsKind::None},      {CJGSMMeasResults{}, MeasResultsKind::GSM},
      {CJWLANMeasResults{}, MeasResultsKind::WLAN},   {CJLTEMeasResults{}, MeasResultsKind::LTE},
      {CJBTMeasResults{}, MeasResultsKind::Bluetooth}, {CJPSKMeasResults{}, MeasResultsKind::PSK},
      {CJFSKMeasResults{}, MeasResultsKind::FSK},     {CJNRMeasResults{}, MeasResultsKind::NR},
  };
  for (const auto& c : cases) {
    CJMeasResultsSet set;
    // Assigning the record is enough, as there is no separate kind to keep in step.
    set.record = c.record;
    EXPECT_EQ(set.Kind(), c.kind) << c.record.index();
  }
}
