/*
 * Pins the byte layout of the modulation record and the rules built on it: default contents,
 * little-endian field offsets, the table from symbol code to symbol type, and which bytes Copy
 * transfers for each kind. The copy test compares whole records byte by byte against sets of
 * expected offsets, so a field copied wrongly shows up as clearly as one left out.
 */
#include "datafiles/CJModFileInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace {

// A record whose every byte is its offset plus seed (never 0), with the given kind.
CJModFileInfo Patterned(int kind, int seed) {
  CJModFileInfo::Bytes bytes;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // With seed 7, byte 48 holds 56; with seed 100 it holds 149. Different seeds therefore make
    // the origin of each byte visible after a copy.
    bytes[i] = static_cast<std::byte>(i + static_cast<std::size_t>(seed) + 1);
  }
  CJModFileInfo record{std::span<const std::byte, CJModFileInfo::kSizeBytes>(bytes)};
  // Set comes after the fill because the pattern also covers the bytes of the kind field.
  record.Set(CJModFileInfo::kKind, static_cast<std::int32_t>(kind));
  return record;
}

}  // namespace

TEST(CJModFileInfo, NewRecordHoldsOneInTheFirstFieldAndZerosElsewhere) {
  const CJModFileInfo record;
  EXPECT_EQ(record.Get(CJModFileInfo::kFirstField), 1);
  // The first field takes bytes 0 to 3, so the check for zeros starts at 4.
  for (std::size_t i = 4; i < CJModFileInfo::kSizeBytes; ++i) {
    EXPECT_EQ(record.GetBytes()[i], std::byte{0}) << i;
  }
  EXPECT_EQ(record.GetKind(), CJModFileInfo::KIND_NONE);
  EXPECT_EQ(record.GetSymbolType(), 0);
}

TEST(CJModFileInfo, FieldsSitAtTheirOffsetsLittleEndian) {
  CJModFileInfo record;
  record.Set(CJModFileInfo::kSymbolRate, 2.5e6);
  record.Set(CJModFileInfo::NR::kTransformPrecoding, std::uint8_t{1});
  // Each byte of 0x01020304 differs, so the order shows: the low byte 4 lands at offset 92 and the
  // high byte 1 at 95.
  record.Set(CJModFileInfo::LTE::kReferenceSequence, std::int32_t{0x01020304});
  const auto& b = record.GetBytes();
  EXPECT_EQ(b[72], std::byte{1});
  EXPECT_EQ(b[92], std::byte{4});
  EXPECT_EQ(b[95], std::byte{1});
  // 2.5e6 as a little-endian float64: 0x4143 12D0 0000 0000.
  EXPECT_EQ(b[23], std::byte{0x41});
  EXPECT_EQ(b[22], std::byte{0x43});
  EXPECT_EQ(b[21], std::byte{0x12});
  EXPECT_EQ(b[20], std::byte{0xD0});
  EXPECT_EQ(record.Get(CJModFileInfo::kSymbolRate), 2.5e6);
}

TEST(CJModFileInfo, SymbolCodesMapToSymbolTypes) {
  // The mapping is not monotonic (3 gives 5, 16 gives 7), and code 9 gives 0 just as codes outside
  // 1 to 22 do.
  const int expected[][2] = {{1, 1},   {2, 2},   {3, 5},   {4, 8},   {5, 9},   {6, 12},  {7, 13},
                             {8, 14},  {9, 0},   {10, 15}, {11, 16}, {12, 17}, {13, 18}, {14, 19},
                             {15, 20}, {16, 7},  {17, 4},  {18, 3},  {19, 6},  {20, 21}, {21, 10},
                             {22, 11}, {0, 0},   {23, 0},  {-1, 0},  {1000000, 0}};
  for (const auto& [code, type] : expected) {
    CJModFileInfo record;
    record.Set(CJModFileInfo::kSymbolCode, static_cast<std::int32_t>(code));
    EXPECT_EQ(record.GetSymbolType(), type) << "code " << code;
  }
}

TEST(CJModFileInfo, CopyTakesTheCommonFieldsAndTheFieldsOfTheSourcesKind) {
  // Bytes each kind defines beyond the common ones (0-11 and 16-43).
  struct Case {
    int kind;
    std::set<std::size_t> copied;
  };
  // The end is exclusive: range(52, 56) stands for bytes 52 to 55.
  const auto range = [](std::size_t first, std::size_t end) {
    std::set<std::size_t> s;
    for (std::size_t i = first; i < end; ++i) s.insert(i);
    return s;
  };
  const auto join = [](std::set<std::size_t> a, const std::set<std::size_t>& b) {
    a.insert(b.begin(), b.end());
    return a;
  };
  // Gaps matter as much as ranges: for KIND_NR, bytes 73 to 75 must keep the target's values. The
  // unknown kind 42 gets the common fields alone.
  const Case cases[] = {
      {CJModFileInfo::KIND_NONE, {}},
      {CJModFileInfo::KIND_PSK_QAM, {}},
      {CJModFileInfo::KIND_GSM, {}},
      {CJModFileInfo::KIND_WLANA, join({48}, range(52, 56))},
      {CJModFileInfo::KIND_LTE, join(range(48, 74), range(76, 96))},
      {CJModFileInfo::KIND_LFM_PULSE, range(48, 80)},
      {CJModFileInfo::KIND_NR, join(range(48, 73), range(76, 88))},
      {CJModFileInfo::KIND_DOCSIS, range(48, 56)},
      {CJModFileInfo::KIND_DVB, range(48, 88)},
      {42, {}},
  };
  const std::set<std::size_t> common = join(range(0, 12), range(16, 44));
  for (const Case& c : cases) {
    const CJModFileInfo source = Patterned(c.kind, 7);
    // The target starts as KIND_LTE, so a copy steered by the target's kind instead of the
    // source's would move the wrong bytes.
    CJModFileInfo target = Patterned(CJModFileInfo::KIND_LTE, 100);
    const CJModFileInfo before = target;
    target.Copy(&source);
    for (std::size_t i = 0; i < CJModFileInfo::kSizeBytes; ++i) {
      const bool copied = common.count(i) > 0 || c.copied.count(i) > 0;
      EXPECT_EQ(target.GetBytes()[i], copied ? source.GetBytes()[i] : before.GetBytes()[i])
          << "kind " << c.kind << " byte " << i;
    }
  }
  CJModFileInfo target = Patterned(CJModFileInfo::KIND_DVB, 3);
  const CJModFileInfo before = target;
  // A null source must leave the target exactly as it was.
  target.Copy(nullptr);
  EXPECT_EQ(target, before);
}
