/*
 * Checks the CJSymbol lookups between integer codes, names and bits per symbol, and the conversion
 * from Es/N0 to Eb/N0. One table of expected rows drives the round trip from code to name and
 * back. Codes outside it get the name "None", but BitsPerSymbol throws for them, and unmatched
 * text gives SYMBOL_NONE.
 */
#include "dsp/CJSymbol.h"

#include "core/CJError.h"
#include "support/ErrorExpectations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct SymbolCase {
  int code;
  const char* narrow;
  // Differs from narrow only for code 21, where it lacks the "DVB-S " prefix.
  const char* wide;
  int bits;
};

constexpr SymbolCase kAllTypes[] = {
    {1, "BPSK", "BPSK", 1},          {2, "QPSK", "QPSK", 2},
    {3, "OQPSK", "OQPSK", 2},        {4, "DQPSK", "DQPSK", 2},
    {5, "8-PSK", "8-PSK", 3},        {6, "D8-PSK", "D8-PSK", 3},
    {7, "8-PSK rotated", "8-PSK rotated", 3},
    {8, "16-APSK", "16-APSK", 4},    {9, "32-APSK", "32-APSK", 5},
    {10, "64-APSK", "64-APSK", 6},   {11, "256-APSK", "256-APSK", 8},
    {12, "16-QAM", "16-QAM", 4},     {13, "64-QAM", "64-QAM", 6},
    {14, "256-QAM", "256-QAM", 8},   {15, "FSK-2", "FSK-2", 1},
    {16, "FSK-4", "FSK-4", 2},       {17, "FSK-8", "FSK-8", 3},
    {18, "FSK-16", "FSK-16", 4},     {19, "FSK-32", "FSK-32", 5},
    {20, "FSK-64", "FSK-64", 6},     {21, "DVB-S Pi/2-BPSK", "Pi/2-BPSK", 1},
};

// The call stack is compared too, so the error must come from BitsPerSymbol itself with no outer
// frame added.
void ExpectUnknownType(int code) {
  const CJError e = CatchCJError([code] { CJSymbol::BitsPerSymbol(code); });
  EXPECT_EQ(e.GetMessage(), "Unknown symbol type.");
  EXPECT_EQ(e.GetCallStack(), "CJSymbol::BitsPerSymbol\n");
}

}  // namespace

TEST(CJSymbol, EveryCodeHasItsNamesBitsAndRoundTrips) {
  for (const auto& c : kAllTypes) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(CJSymbol::TypeToString(c.code), c.narrow);
    EXPECT_EQ(CJSymbol::TypeToWString(c.code), c.wide);
    EXPECT_EQ(CJSymbol::BitsPerSymbol(c.code), c.bits);
    EXPECT_EQ(CJSymbol::StringToType(c.narrow), c.code);
    // Some names contain others, as OQPSK contains QPSK and D8-PSK contains 8-PSK, so a match on
    // part of the text must not win over the full name.
    EXPECT_EQ(CJSymbol::StringToType(c.wide), c.code);
    // A command keyword before the name and a line end after it do not matter.
    EXPECT_EQ(CJSymbol::StringToType(std::string("SYMBOLTYPE ") + c.narrow + "\r\n"), c.code);
  }
}

TEST(CJSymbol, CodesOutsideTheTable) {
  for (const int code : {0, 22, 99, -1}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(CJSymbol::TypeToString(code), "None");
    EXPECT_EQ(CJSymbol::TypeToWString(code), "None");
    ExpectUnknownType(code);
  }
}

TEST(CJSymbol, LookupIsCaseSensitiveAndFindsNothingElse) {
  EXPECT_EQ(CJSymbol::StringToType("qpsk"), SYMBOL_NONE);
  EXPECT_EQ(CJSymbol::StringToType("8-psk rotated"), SYMBOL_NONE);
  EXPECT_EQ(CJSymbol::StringToType(""), SYMBOL_NONE);
  EXPECT_EQ(CJSymbol::StringToType("FSK-128"), SYMBOL_NONE);
}

TEST(CJSymbol, EbNoFromEsNo) {
  // 16-QAM carries 4 bits, so 20 - 10 log10(4) = 13.9794 dB.
  EXPECT_NEAR(CJSymbol::EbNodBFromEsNodB(20.0F, CJSymbol::BitsPerSymbol(SYMBOL_16QAM)), 13.9794F, 1e-4F);
  EXPECT_FLOAT_EQ(CJSymbol::EbNodBFromEsNodB(20.0F, 1), 20.0F);
  // The formula would give -6.02 dB here; an Es/N0 of zero or below, zero bits and NaN all give
  // exactly 0 instead.
  EXPECT_EQ(CJSymbol::EbNodBFromEsNodB(0.0F, 4), 0.0F);
  EXPECT_EQ(CJSymbol::EbNodBFromEsNodB(-3.0F, 4), 0.0F);
  EXPECT_EQ(CJSymbol::EbNodBFromEsNodB(10.0F, 0), 0.0F);
  EXPECT_EQ(CJSymbol::EbNodBFromEsNodB(std::nanf(""), 2), 0.0F);
}
