/*
 * Tests the error counting of CJBERMgr with random QPSK symbols whose errors are known in advance.
 * BERReference turns sent symbols into the reference symbols and bits, SymbolArray wraps the
 * received ones, and Loaded hands them to the manager before ComputeAll compares them. Results add
 * up over successive ComputeAll calls on one manager, so each case starts with a fresh one. The
 * arrays are passed by pointer, and the tests keep them alive through the last ComputeAll.
 */
#include "engine/CJBERMgr.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJChArrayTD.h"
#include "core/CJError.h"
#include "dsp/CJBitsFromSymbols.h"
#include "dsp/CJSymbol.h"

namespace {

// Each symbol has magnitude 1 and carries two bits, one in the sign of each axis. Different seeds
// give the unrelated sequences that one test needs.
std::vector<CJComplex> RandomQpsk(int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::vector<CJComplex> symbols;
  for (int i = 0; i < n; ++i) {
    symbols.emplace_back((gen() & 1U) != 0 ? 0.70710678F : -0.70710678F,
                         (gen() & 1U) != 0 ? 0.70710678F : -0.70710678F);
  }
  return symbols;
}

// Some callers pass a temporary vector, so the tests rely on Set taking its own copy of the
// points.
std::unique_ptr<CJCArrayTD> SymbolArray(const std::vector<CJComplex>& symbols) {
  auto a = std::make_unique<CJCArrayTD>();
  a->Set(symbols.data(), static_cast<int>(symbols.size()), 1.0e6, 0.0);
  return a;
}

// The reference as the transmitter's files hold it: its symbols and their bits, the bits cut to
// numBits when given.
struct BERReference {
  CJCArrayTD symbols;
  CJChArrayTD bits;

  // A negative numBits keeps all the bits, two per symbol. The symbols must be set first, because
  // the converter reads them from this object.
  explicit BERReference(const std::vector<CJComplex>& sent, int numBits = -1) {
    symbols.Set(sent.data(), static_cast<int>(sent.size()), 1.0e6, 0.0);
    CJBitsFromSymbols convert;
    convert.SetSymbolType(SYMBOL_QPSK);
    convert.SetInput(&symbols);
    convert.Compute();
    const int n = numBits < 0 ? convert.GetBits()->GetNumPoints() : numBits;
    // The bits come from a converter that ends with this constructor, so they have to be copied
    // into the member here.
    bits.Set(convert.GetBits()->GetData(), n, 1.0e6, 0.0);
  }
};

// Returns the manager it was given so that ComputeAll can be chained. It supplies received symbols
// but no received bits, and leaves the standard at its default.
CJBERMgr& Loaded(CJBERMgr& mgr, const BERReference& ref, const CJCArrayTD& received) {
  mgr.SetSymbolType(SYMBOL_QPSK);
  mgr.SetXmtrSymbols(&ref.symbols);
  mgr.SetXmtrBits(&ref.bits);
  mgr.SetRcvrSymbols(&received);
  return mgr;
}

}  // namespace

// A 200-symbol reference repeated, with k symbols per period turned to a neighbour (one bit each):
// exactly k symbol and k bit errors per block, summed over three blocks.
TEST(CJBERMgr, CountsPlantedErrorsPerBlockAndAccumulates) {
  for (const int k : {0, 1, 7}) {
    SCOPED_TRACE(k);
    const std::vector<CJComplex> sent = RandomQpsk(200, 3);
    std::vector<CJComplex> received;
    // Five periods make 1000 received symbols. Half of that is more than the 200 of the reference,
    // so a block compares one full reference.
    for (int period = 0; period < 5; ++period) received.insert(received.end(), sent.begin(), sent.end());
    for (int period = 0; period < 5; ++period) {
      for (int e = 0; e < k; ++e) {
        // The positions run from 13 to at most 13 + 25 * 6 = 163, so they are distinct and stay
        // inside their period. Every period gets the same ones, so any 200 consecutive symbols
        // hold exactly k errors, wherever the manager aligns the reference.
        CJComplex& s = received[static_cast<std::size_t>(period * 200 + 13 + 25 * e)];
        // Negating one axis moves the symbol to an adjacent quadrant and changes one of its two
        // bits, which is why symbol and bit errors are equal.
        s.re = -s.re;
      }
    }
    const BERReference ref(sent);
    const auto rx = SymbolArray(received);
    CJBERMgr mgr;
    Loaded(mgr, ref, *rx);
    // The input is not set again: each call compares the same block and adds to the totals, so k =
    // 7 ends at 21 errors.
    for (int block = 0; block < 3; ++block) mgr.ComputeAll();
    EXPECT_EQ(mgr.GetResults().symbolErrors, 3 * k);
    EXPECT_EQ(mgr.GetResults().bitErrors, 3 * k);
    EXPECT_EQ(mgr.GetResults().symbolsCompared, 3 * 200);
    EXPECT_EQ(mgr.GetResults().bitsCompared, 3 * 400);
  }
}

// Symbols compared per block: min(reference, received / 2); the 200-symbol case is above.
TEST(CJBERMgr, ComparesHalfTheReceivedSymbolsOfALongReference) {
  const std::vector<CJComplex> sent = RandomQpsk(100000, 5);
  const BERReference ref(sent);
  // 1000 received symbols against a reference of 100000 give min(100000, 500) = 500 compared
  // symbols and 1000 bits.
  const auto rx = SymbolArray(std::vector<CJComplex>(sent.begin(), sent.begin() + 1000));
  CJBERMgr mgr;
  Loaded(mgr, ref, *rx).ComputeAll();
  EXPECT_EQ(mgr.GetResults().symbolsCompared, 500);
  EXPECT_EQ(mgr.GetResults().bitsCompared, 1000);
  EXPECT_EQ(mgr.GetResults().symbolErrors, 0);
  EXPECT_EQ(mgr.GetResults().bitErrors, 0);
}

// Unrelated symbols do not correlate: nothing is counted, and that is no error.
TEST(CJBERMgr, AnUnrelatedReferenceCountsNothing) {
  const BERReference ref(RandomQpsk(200, 8));
  const auto rx = SymbolArray(RandomQpsk(1000, 9));
  CJBERMgr mgr;
  EXPECT_NO_THROW(Loaded(mgr, ref, *rx).ComputeAll());
  // Comparing with a default record also covers the fields that the other tests don't read.
  EXPECT_EQ(mgr.GetResults(), CJBERMeasResults{});
}

// A bit reference shorter than the compared symbols' bits is compared over its own length only.
TEST(CJBERMgr, AShortBitReferenceComparesTheCommonLength) {
  const std::vector<CJComplex> sent = RandomQpsk(200, 4);
  std::vector<CJComplex> received(sent.begin(), sent.end());
  received.insert(received.end(), sent.begin(), sent.end());
  // Keeps 150 of the 400 bits. The 400 received symbols still allow all 200 reference symbols to
  // be compared, so only the bit count shrinks.
  const BERReference ref(sent, 150);
  const auto rx = SymbolArray(received);
  CJBERMgr mgr;
  Loaded(mgr, ref, *rx).ComputeAll();
  EXPECT_EQ(mgr.GetResults().bitsCompared, 150);
  EXPECT_EQ(mgr.GetResults().bitErrors, 0);
  EXPECT_EQ(mgr.GetResults().symbolsCompared, 200);
}

// Under this standard no symbols or symbol type are supplied. The same bit array serves as both
// sides, so all 200 bits of the 100 symbols are compared without an error, and the symbol count
// stays 0.
TEST(CJBERMgr, WLANaComparesBitsDirectly) {
  const BERReference ref(RandomQpsk(100, 2));
  CJBERMgr mgr;
  mgr.SetStandard(CJBERMgr::kStandardWLANa);
  mgr.SetXmtrBits(&ref.bits);
  mgr.SetRcvrBits(&ref.bits);
  mgr.ComputeAll();
  EXPECT_EQ(mgr.GetResults().bitsCompared, 200);
  EXPECT_EQ(mgr.GetResults().bitErrors, 0);
  EXPECT_EQ(mgr.GetResults().symbolsCompared, 0);
}

TEST(CJBERMgr, RefusalsCarryTheirMessagesAndTrail) {
  const BERReference ref(RandomQpsk(100, 2));
  const auto rx = SymbolArray(RandomQpsk(300, 2));
  struct Refusal {
    int symbolType;
    bool withBits;
    bool withSymbols;
    const char* message;
  };
  // Each row spoils one thing and leaves the rest valid, so the message can have only one cause.
  // The received symbols are supplied every time.
  for (const Refusal& r : {Refusal{SYMBOL_16APSK, true, true, "BER testing is not implemented for this symbol type."},
                           Refusal{SYMBOL_QPSK, false, true, "No tranmitter bits to compare with."},
                           Refusal{SYMBOL_QPSK, true, false, "No tranmitter symbols."}}) {
    SCOPED_TRACE(r.message);
    CJBERMgr mgr;
    mgr.SetSymbolType(r.symbolType);
    if (r.withBits) mgr.SetXmtrBits(&ref.bits);
    if (r.withSymbols) mgr.SetXmtrSymbols(&ref.symbols);
    mgr.SetRcvrSymbols(rx.get());
    try {
      mgr.ComputeAll();
      // Without this the test would pass when ComputeAll throws nothing.
      ADD_FAILURE() << "no error";
    } catch (const CJError& e) {
      EXPECT_EQ(e.GetMessage(), r.message);
      // The trail lists the innermost method first.
      EXPECT_EQ(e.GetCallStack(), "CJBERMgr::ComputeIncremental\nCJBERMgr::ComputeAll\n");
    }
  }
}
