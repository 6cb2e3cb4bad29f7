#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "StandardSequences.h"
#include "demod/ofdm/CJLTEPNSequenceGen.h"
#include "demod/ofdm/CJNRPNSequenceGen.h"
#include "support/ErrorExpectations.h"
#include "support/PythonReference.h"

namespace {

struct Case {
  std::uint32_t cInit;
  int length;
};
// c_init 0 leaves only x1; the largest 31-bit value sets every bit of x2; the lengths are those of
// the NR and LTE reference builds and a long one.
const Case kCases[] = {
    {0, 120}, {1, 1128}, {0x7FFFFFFF, 3000}, {12345678, 500}, {1013, 9}, {(1u << 30) + 5, 2000},
};

}  // namespace

// Every bit and every byte value of both generators against the definition of the sequence.
TEST(CJPNSequence, EqualsTheGoldSequenceOfTheStandard) {
  std::string snippet = kStandardSequences;
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    snippet += "emit('c" + std::to_string(i) + "', gold(" + std::to_string(kCases[i].cInit) + ", " +
               std::to_string(kCases[i].length) + "))\n";
  }
  PythonReference ref;
  ref.Run(snippet);

  CJNRPNSequenceGen nr;
  CJLTEPNSequenceGen lte;
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const Case& c = kCases[i];
    SCOPED_TRACE(testing::Message() << "c_init " << c.cInit << " length " << c.length);
    const std::vector<double> expected = ref.GetReal("c" + std::to_string(i));
    nr.MakeSequence(c.length, c.cInit);
    lte.MakeSequence(c.length, c.cInit);
    ASSERT_EQ(nr.GetLength(), c.length);
    for (int n = 0; n < c.length; ++n) {
      ASSERT_EQ(nr.GetValue(n), static_cast<int>(expected[n])) << n;
      ASSERT_EQ(lte.GetValue(n), nr.GetValue(n)) << n;
    }
    for (int pos = 0; pos <= c.length - 9; ++pos) {
      int value = 0;
      for (int i = 0; i < 8; ++i) value += static_cast<int>(expected[pos + i]) << i;
      ASSERT_EQ(nr.ComputeIntValue(pos), value) << pos;
      ASSERT_EQ(lte.ComputeIntValue(pos), value) << pos;
    }
  }
  // Only 31 bits of c_init count.
  CJNRPNSequenceGen high;
  high.MakeSequence(200, 0x80000000u | 1013u);
  nr.MakeSequence(200, 1013u);
  EXPECT_TRUE(std::equal(high.GetBits().begin(), high.GetBits().end(), nr.GetBits().begin()));
}

TEST(CJPNSequence, RefusesBadLengthsAndIndices) {
  for (const bool isNR : {true, false}) {
    CJNRPNSequenceGen nrGen;
    CJLTEPNSequenceGen lteGen;
    CJPNSequence& pn = isNR ? static_cast<CJPNSequence&>(nrGen) : lteGen;
    const std::string name = isNR ? "CJNRPNSequenceGen" : "CJLTEPNSequenceGen";
    SCOPED_TRACE(name);
    const std::string intValue = name + "::ComputeIntValue\n";
    const std::string value = name + "::GetValue\n";
    const ExpectedError beforeSequence[] = {
        {"no sequence", [&] { (void)pn.ComputeIntValue(0); }, 0,
         "Null pointer to PN sequence. Call MakeSequence() first.", intValue},
        {"no bit", [&] { (void)pn.GetValue(0); }, 0, "Invalid index into PN sequence.", value},
        {"length -1", [&] { pn.MakeSequence(-1, 0); }, 0, "Invalid number of points.",
         name + "::MakeSequence\n"},
    };
    ExpectErrors(beforeSequence);

    pn.MakeSequence(120, 0);
    EXPECT_NO_THROW((void)pn.ComputeIntValue(111));
    EXPECT_NO_THROW((void)pn.GetValue(119));
    const ExpectedError indices[] = {
        {"byte at length - 8", [&] { (void)pn.ComputeIntValue(112); }, 0,
         "Invalid index into PN sequence.", intValue},
        {"byte at -1", [&] { (void)pn.ComputeIntValue(-1); }, 0, "Invalid index into PN sequence.",
         intValue},
        {"bit at length", [&] { (void)pn.GetValue(120); }, 0, "Invalid index into PN sequence.",
         value},
        {"bit at -1", [&] { (void)pn.GetValue(-1); }, 0, "Invalid index into PN sequence.", value},
    };
    ExpectErrors(indices);
    // A refused length keeps the sequence; an empty one is no sequence.
    EXPECT_THROW(pn.MakeSequence(-1, 0), CJError);
    EXPECT_EQ(pn.GetLength(), 120);
    pn.MakeSequence(0, 0);
    EXPECT_EQ(pn.GetLength(), 0);
    EXPECT_THROW((void)pn.ComputeIntValue(0), CJError);
  }
}
