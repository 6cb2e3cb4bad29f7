#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/CJCArrayTD.h"
#include "demod/singlecarrier/CJBTDecodeHeader.h"
#include "support/BluetoothPackets.h"
#include "support/ErrorExpectations.h"

namespace {

// Air bits as the header demodulator's decisions: +1 for a 1, -1 for a 0.
std::unique_ptr<CJCArrayTD> Decisions(const std::vector<int> &bits) {
  std::vector<float> values;
  for (const int b : bits) values.push_back(b != 0 ? 1.0F : -1.0F);
  auto decisions = std::make_unique<CJCArrayTD>();
  decisions->Set(values.data(), static_cast<int>(values.size()), 1e6, 0.0);
  return decisions;
}

std::vector<int> Prefix(std::vector<int> bits, std::vector<int> head) {
  head.insert(head.end(), bits.begin(), bits.end());
  return head;
}

std::vector<int> FirstBits(std::vector<int> bits, int count) {
  bits.resize(static_cast<std::size_t>(count));
  return bits;
}

std::uint64_t ReverseBits(std::uint64_t x) {
  std::uint64_t r = 0;
  for (int k = 0; k < 64; ++k) r |= ((x >> k) & 1U) << (63 - k);
  return r;
}

BtPacketSettings BasicRate(bool whitening) {
  BtPacketSettings settings;
  settings.lap = 0x123456;
  settings.whitening = whitening;
  return settings;
}

BtPacketSettings LowEnergy() {
  BtPacketSettings settings;
  settings.kind = BtPacketKind::LowEnergy;
  return settings;
}

// TYPE as sent: header bits 3 to 6 after the 72-bit access code.
int TypeOnAir(const std::vector<int> &bits) {
  int type = 0;
  for (int k = 0; k < 4; ++k) type |= bits[72 + 3 * (3 + k)] << k;
  return type;
}

}  // namespace

TEST(BluetoothPackets, SyncWordFollowsThePublishedConstruction) {
  // Sample data of the standard, written in air order: LAP 0 gives 7e7041e3 4000000d; the general
  // inquiry access code (LAP 9E8B33) gives 475c58cc 73345e72.
  EXPECT_EQ(BtSyncWord(0x000000), ReverseBits(0x7E7041E34000000DULL));
  EXPECT_EQ(BtSyncWord(0x9E8B33), ReverseBits(0x475C58CC73345E72ULL));
  // The preamble and trailer alternate into and out of the sync word.
  const std::vector<int> bits = BtGfskBits(BasicRate(false));
  for (int k = 1; k < 5; ++k) EXPECT_NE(bits[k], bits[k - 1]) << k;
  for (int k = 68; k < 72; ++k) EXPECT_NE(bits[k], bits[k - 1]) << k;
}

TEST(CJBTDecodeHeader, ClassifiesAndReadsTheFields) {
  const std::vector<int> br = BtGfskBits(BasicRate(false));
  const std::vector<int> brWhite = BtGfskBits(BasicRate(true));
  const std::vector<int> le = BtGfskBits(LowEnergy());
  const std::uint64_t sync = BtSyncWord(0x123456);
  ASSERT_NE(TypeOnAir(brWhite), 4);  // the whitening changes what is sent
  struct Case {
    const char *what;
    std::vector<int> bits;
    bool enhancedRate;
    double deviationHz;
    int version;
    std::uint64_t syncWord;
    int packetType;
    std::uint32_t accessAddress;
  };
  const Case cases[] = {
      {"DH1", br, false, 160e3, 1, sync, 4, 0},
      {"126 bits: TYPE from bits 81 to 92", FirstBits(br, 126), false, 160e3, 1, sync, 4, 0},
      {"whitened header: TYPE as on air", brWhite, false, 160e3, 1, sync, TypeOnAir(brWhite), 0},
      {"enhanced rate", FirstBits(br, 126), true, 160e3, 2, sync, 4, 0},
      {"ID packet: no trailer, no header", FirstBits(br, 68), false, 160e3, 1, sync, 16, 0},
      {"sync word cut short", FirstBits(br, 67), false, 160e3, 1, 0, 16, 0},
      {"header cut short", FirstBits(br, 98), false, 160e3, 1, sync, 16, 0},
      {"bits before the preamble", Prefix(br, {br[0], br[0]}), false, 160e3, 1, sync, 4, 0},
      {"low energy", le, false, 250e3, 4, 0, 16, 0x8E89BED6},
      {"low energy, access address cut", FirstBits(le, 39), false, 250e3, 4, 0, 16, 0},
      {"low energy with enhanced rate", le, true, 250e3, 0, 0, 16, 0},
      {"deviation exactly 200 kHz", br, false, 200e3, 0, 0, 16, 0},
      {"no alternating run", std::vector<int>(200, 1), false, 160e3, 0, 0, 16, 0},
  };
  CJBTDecodeHeader decoder;
  for (const Case &c : cases) {
    const auto decisions = Decisions(c.bits);
    decoder.SetEnhancedRate(c.enhancedRate);
    decoder.SetDeviation(c.deviationHz);
    decoder.Compute(decisions.get());
    EXPECT_EQ(decoder.GetNumBits(), static_cast<int>(c.bits.size())) << c.what;
    EXPECT_EQ(decoder.GetVersion(), c.version) << c.what;
    EXPECT_EQ(decoder.GetSyncWord(), c.syncWord) << c.what;
    EXPECT_EQ(decoder.GetPacketType(), c.packetType) << c.what;
    EXPECT_EQ(decoder.GetAccessAddress(), c.accessAddress) << c.what;
  }
}

TEST(CJBTDecodeHeader, TypeBitsAreMajorityDecided) {
  std::vector<int> bits = BtGfskBits(BasicRate(false));
  // One repetition of every TYPE bit flipped: 4 (0010 from bit 0) still decodes.
  for (int k = 0; k < 4; ++k) bits[72 + 9 + 3 * k + k % 3] ^= 1;
  const auto decisions = Decisions(bits);
  CJBTDecodeHeader decoder;
  decoder.SetDeviation(160e3);
  decoder.Compute(decisions.get());
  EXPECT_EQ(decoder.GetPacketType(), 4);
}

TEST(CJBTDecodeHeader, EmptyDecisionsClearTheOutputsAndNullFails) {
  CJBTDecodeHeader decoder;
  decoder.SetDeviation(160e3);
  const auto full = Decisions(BtGfskBits(BasicRate(false)));
  decoder.Compute(full.get());
  ASSERT_EQ(decoder.GetVersion(), 1);
  const CJCArrayTD empty;
  decoder.Compute(&empty);
  EXPECT_EQ(decoder.GetNumBits(), 0);
  EXPECT_EQ(decoder.GetVersion(), 0);
  EXPECT_EQ(decoder.GetSyncWord(), 0U);
  EXPECT_EQ(decoder.GetPacketType(), 16);
  const ExpectedError cases[] = {
      {"null", [&] { decoder.Compute(nullptr); }, 0, "Null pointer to input data.",
       "CJBTDecodeHeader::Compute\n"},
  };
  ExpectErrors(cases);
}
