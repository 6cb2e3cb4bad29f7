#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demod/ofdm/CJLTEOFDMSymbol.h"
#include "demod/ofdm/CJLTESC_FDMASymbol.h"
#include "demod/ofdm/CJNROFDMSymbol.h"
#include "support/ErrorExpectations.h"
#include "support/TestSignals.h"

namespace {

bool AllZero(const CJSubcarrierSymbol& symbol) {
  for (const CJComplex& v : symbol.GetValues()) {
    if (v.re != 0.0f || v.im != 0.0f) return false;
  }
  return true;
}

// The sizing, filling and copying that the three symbol classes share, with their own trail names.
template <typename Symbol>
void CheckSharedOperations(const std::string& name, const std::string& noDataMessage) {
  SCOPED_TRACE(name);
  Symbol symbol;
  EXPECT_EQ(symbol.GetData(), nullptr);
  EXPECT_EQ(symbol.GetNumElements(), 0);

  const ExpectedError cases[] = {
      {"zero fill before sizing", [&] { symbol.ZeroFill(); }, 0, noDataMessage,
       name + "::ZeroFill\n"},
      {"30 elements", [&] { symbol.SetSize(30); }, 0, "Invalid number of elements.",
       name + "::SetSize\n"},
      {"0 elements", [&] { symbol.SetSize(0); }, 0, "Invalid number of elements.",
       name + "::SetSize\n"},
      {"null values", [&] { symbol.Set(nullptr, 12); }, 0, "Null pointer to input data.",
       name + "::Set\n"},
      {"13 values", [&] { symbol.Set(std::vector<CJComplex>(13).data(), 13); }, 0,
       "Invalid number of elements.", name + "::Set\n"},
  };
  ExpectErrors(cases);

  symbol.SetSize(36);
  EXPECT_EQ(symbol.GetNumElements(), 36);
  EXPECT_EQ(symbol.GetNumSubcarriersPerResourceBlock(), 12);
  EXPECT_EQ(symbol.GetNumResourceBlocks(), 3);
  EXPECT_TRUE(AllZero(symbol));

  const std::vector<CJComplex> values = RandomComplex(48, 3);
  symbol.Set(values.data(), 48);
  EXPECT_EQ(symbol.GetNumResourceBlocks(), 4);
  EXPECT_EQ(std::vector<CJComplex>(symbol.GetValues().begin(), symbol.GetValues().end()), values);
  // A copy of the symbol's own leading values shrinks it safely.
  symbol.Set(symbol.GetData(), 24);
  EXPECT_EQ(std::vector<CJComplex>(symbol.GetValues().begin(), symbol.GetValues().end()),
            std::vector<CJComplex>(values.begin(), values.begin() + 24));

  symbol.ZeroFill();
  EXPECT_EQ(symbol.GetNumElements(), 24);
  EXPECT_TRUE(AllZero(symbol));
  // Sizing again clears the values, whether the size changes or not.
  symbol.Set(values.data(), 24);
  symbol.SetSize(24);
  EXPECT_TRUE(AllZero(symbol));
}

template <typename Symbol>
void CheckResourceBlockSizing(const std::string& name) {
  SCOPED_TRACE(name);
  Symbol symbol;
  const ExpectedError cases[] = {
      {"0 blocks", [&] { symbol.SetNumResourceBlocks(0); }, 0, "Invalid number of resource blocks.",
       name + "::SetNumResourceBlocks\n"},
  };
  ExpectErrors(cases);
  symbol.SetNumResourceBlocks(25);
  EXPECT_EQ(symbol.GetNumElements(), 300);
  EXPECT_EQ(symbol.GetNumResourceBlocks(), 25);
  EXPECT_TRUE(AllZero(symbol));
}

}  // namespace

TEST(CJSubcarrierSymbol, SharedOperationsOfEverySymbolClass) {
  CheckSharedOperations<CJNROFDMSymbol>("CJNROFDMSymbol",
                                        "No data in OFDM symbol. Call SetSize() first.");
  CheckSharedOperations<CJLTESC_FDMASymbol>("CJLTESC_FDMASymbol",
                                            "No data in SC_FDMA symbol. Call SetSize() first.");
  CheckSharedOperations<CJLTEOFDMSymbol>("CJLTEOFDMSymbol",
                                         "No data in SC_FDMA symbol. Call SetSize() first.");
}

TEST(CJSubcarrierSymbol, SizingInResourceBlocks) {
  CheckResourceBlockSizing<CJNROFDMSymbol>("CJNROFDMSymbol");
  CheckResourceBlockSizing<CJLTESC_FDMASymbol>("CJLTESC_FDMASymbol");
}

TEST(CJSubcarrierSymbol, LTEOFDMSymbolOfAnyBlockWidth) {
  CJLTEOFDMSymbol symbol;
  const ExpectedError cases[] = {
      {"0 subcarriers", [&] { symbol.SetSize(0, 6); }, 0, "Invalid number of subcarriers.",
       "CJLTEOFDMSymbol::SetSize\n"},
      {"0 blocks", [&] { symbol.SetSize(12, 0); }, 0, "Invalid number of resource blocks.",
       "CJLTEOFDMSymbol::SetSize\n"},
  };
  ExpectErrors(cases);
  symbol.SetSize(7, 3);
  EXPECT_EQ(symbol.GetNumElements(), 21);
  EXPECT_EQ(symbol.GetNumSubcarriersPerResourceBlock(), 7);
  EXPECT_EQ(symbol.GetNumResourceBlocks(), 3);
  EXPECT_TRUE(AllZero(symbol));
  symbol.SetSize(12, 100);
  EXPECT_EQ(symbol.GetNumElements(), 1200);
  EXPECT_TRUE(AllZero(symbol));
}
