#include "demod/singlecarrier/DvbPlsCode.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "dsp/CJSymbol.h"
#include "support/DvbPLFrameBuilder.h"

namespace {

// The soft values of a code as the test kit's header sends it: +1 for a 0, -1 for a 1.
std::array<float, 64> SoftBitsOf(int plsCode) {
  const std::vector<int> bits = DvbPLFrameBuilder::PlsCodeBits(plsCode);
  std::array<float, 64> soft{};
  for (std::size_t k = 0; k < soft.size(); ++k) soft[k] = bits[k] != 0 ? -1.0F : 1.0F;
  return soft;
}

}  // namespace

// Every one of the 256 codes, as the test kit encodes it, comes back; so it does with 11 of its 64
// symbols wrong (two words of the code differ in at least 24), spread over the header or in one run.
TEST(DvbPlsCode, DecodesEveryCodeThroughElevenWrongSymbols) {
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    std::array<float, 64> soft = SoftBitsOf(code);
    ASSERT_EQ(DvbPlsCode::Decode(soft).value, code);
    std::array<float, 64> spread = soft;
    for (int k = 0; k < 11; ++k) spread[static_cast<std::size_t>(5 * k + code % 5)] *= -1.0F;
    EXPECT_EQ(DvbPlsCode::Decode(spread).value, code);
    for (int k = 0; k < 11; ++k) soft[static_cast<std::size_t>((code % 53) + k)] *= -1.0F;
    EXPECT_EQ(DvbPlsCode::Decode(soft).value, code);
    EXPECT_EQ(DvbPlsCode{code}.HasPilots(), code % 2 == 1);
  }
}

// The modulations of the standards' MODCOD tables: DVB-S2 MODCODs 1 .. 28 by their first and last
// code, DVB-S2X's own codes by their groups; 0 where the receiver measures no modulation.
TEST(DvbPlsCode, NamesTheModulationOfEachCode) {
  struct Case {
    const char* what;
    int code;
    int symbolType;
  };
  const Case cases[] = {
      {"S2 dummy frame", 0, 0},
      {"S2 QPSK 1/4", 4, SYMBOL_QPSK},
      {"S2 QPSK 9/10 short with pilots", 47, SYMBOL_QPSK},
      {"S2 8-PSK 3/5", 48, SYMBOL_8PSK},
      {"S2 8-PSK 9/10 short with pilots", 71, SYMBOL_8PSK},
      {"S2 16-APSK 2/3", 72, SYMBOL_16APSK},
      {"S2 16-APSK 9/10 short with pilots", 95, SYMBOL_16APSK},
      {"S2 32-APSK 3/4", 96, SYMBOL_32APSK},
      {"S2 32-APSK 9/10 short with pilots", 115, SYMBOL_32APSK},
      {"S2 reserved MODCOD 29", 116, 0},
      {"S2 reserved MODCOD 31", 127, 0},
      {"S2X very-low-SNR", 129, 0},
      {"S2X QPSK 13/45", 132, SYMBOL_QPSK},
      {"S2X QPSK 11/20", 137, SYMBOL_QPSK},
      {"S2X 8-APSK 5/9-L", 138, 0},
      {"S2X 8-PSK 23/36", 142, SYMBOL_8PSK},
      {"S2X 8-PSK 13/18", 147, SYMBOL_8PSK},
      {"S2X 16-APSK 1/2-L", 148, SYMBOL_16APSK},
      {"S2X 16-APSK 77/90", 172, SYMBOL_16APSK},
      {"S2X 32-APSK 2/3-L", 174, SYMBOL_32APSK},
      {"S2X reserved 176", 176, 0},
      {"S2X 32-APSK 7/9", 182, SYMBOL_32APSK},
      {"S2X 64-APSK 32/45-L", 184, SYMBOL_64APSK},
      {"S2X reserved 188", 188, 0},
      {"S2X 64-APSK 5/6", 198, SYMBOL_64APSK},
      {"S2X 128-APSK 3/4", 200, 0},
      {"S2X 128-APSK 7/9", 203, 0},
      {"S2X 256-APSK 29/45-L", 204, SYMBOL_256APSK},
      {"S2X 256-APSK 3/4", 214, SYMBOL_256APSK},
      {"S2X short QPSK 11/45", 216, SYMBOL_QPSK},
      {"S2X short QPSK 32/45", 227, SYMBOL_QPSK},
      {"S2X short 8-PSK 7/15", 228, SYMBOL_8PSK},
      {"S2X short 16-APSK 7/15", 236, SYMBOL_16APSK},
      {"S2X short 16-APSK 32/45", 244, SYMBOL_16APSK},
      {"S2X short 32-APSK 2/3", 246, SYMBOL_32APSK},
      {"S2X short 32-APSK 32/45", 249, SYMBOL_32APSK},
      {"S2X reserved 250", 250, 0},
      {"S2X reserved 255", 255, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DvbPlsCode{c.code}.SymbolType(), c.symbolType);
  }
}
