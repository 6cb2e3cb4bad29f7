#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <span>
#include <vector>

// The 802.11a OFDM physical layer as IEEE 802.11a (clause 17) defines it, written for tests from
// the standard's own definitions and independently of the receiver's tables: training sequences,
// pilots, scrambler, convolutional code and puncturing, interleaver, Gray mapping, the SIGNAL field
// and the OFDM modulation of one symbol. Bits are one byte each holding 0 or 1; samples are at
// 20 MS/s with the inverse transform scaled by 1/64.
class WLANaStandard {
 public:
  using Bits = std::vector<std::uint8_t>;
  using Complex = std::complex<double>;

  static constexpr int kFFTSize = 64;
  static constexpr int kGuardSamples = 16;
  static constexpr int kSymbolSamples = 80;
  static constexpr int kFieldSamples = 160;  // each of the short and the long training field
  static constexpr int kNumDataSubcarriers = 48;
  static constexpr int kServiceBits = 16;
  static constexpr int kTailBits = 6;

  // One rate of the standard's rate table (17.3.2.2 and the SIGNAL rate field of 17.3.4.1).
  struct Rate {
    int mbps;
    int bitsPerSubcarrier;             // N_BPSC
    int codedBitsPerSymbol;            // N_CBPS
    int dataBitsPerSymbol;             // N_DBPS
    int codeRateNumerator;             // 1, 2 or 3
    int codeRateDenominator;           // 2, 3 or 4
    std::array<std::uint8_t, 4> r1r4;  // RATE field R1..R4
  };
  // Rate codes 1..8 are 6, 9, 12, 18, 24, 36, 48, 54 Mbit/s; std::out_of_range otherwise.
  static const Rate& GetRate(int rateCode);

  // Subcarrier values of the training symbols, index 0 = subcarrier -26 .. index 52 = +26.
  static std::array<Complex, 53> ShortTrainingSubcarriers();
  static std::array<Complex, 53> LongTrainingSubcarriers();
  // The 160-sample training fields without the time window: ten periods of 16 samples; a 32-sample
  // guard interval and two periods of 64.
  static std::vector<Complex> ShortTrainingField();
  static std::vector<Complex> LongTrainingField();

  // The scrambler x^7 + x^4 + 1: n output bits of the generator alone from a non-zero 7-bit state
  // (bit 6 = x7 .. bit 0 = x1; 0x7F is all ones).
  static Bits ScramblerSequence(int n, std::uint8_t state);
  // The 127 pilot polarities p_0..p_126: the sequence from the all-ones state, 0 -> +1, 1 -> -1.
  static std::vector<int> PilotPolarity();
  // bits XOR the scrambler sequence from state.
  static Bits Scramble(std::span<const std::uint8_t> bits, std::uint8_t state);

  // The rate-1/2 code of constraint length 7 (generators 133 and 171 octal) from the zero state:
  // outputs A0 B0 A1 B1 ...
  static Bits Encode(std::span<const std::uint8_t> bits);
  // Removes the bits that rate 2/3 or 3/4 steals (17.3.5.6); rate 1/2 keeps everything.
  static Bits Puncture(std::span<const std::uint8_t> coded, int rateCode);
  // The two permutations of the interleaver for one symbol of N_CBPS bits (17.3.5.6).
  static Bits Interleave(std::span<const std::uint8_t> symbolBits, int rateCode);
  // Gray-coded constellation points with the normalisation K_MOD (17.3.5.7), N_BPSC bits each.
  static std::vector<Complex> Map(std::span<const std::uint8_t> bits, int bitsPerSubcarrier);

  // The subcarrier (-26..+26) of data index 0..47.
  static int DataSubcarrier(int dataIndex);
  // The 80 samples (guard interval and 64) of one OFDM symbol carrying 48 data values, with the
  // pilots +1, +1, +1, -1 on subcarriers -21, -7, +7, +21 times polarity.
  static std::vector<Complex> ModulateSymbol(std::span<const Complex> data, int polarity);

  // The 24 SIGNAL bits of a rate and a LENGTH in bytes: RATE, reserved 0, LENGTH (LSB first), even
  // parity over bits 0..16, six tail zeros.
  static Bits SignalBits(int rateCode, int lengthBytes);

 private:
  // The 64 samples of the inverse transform of subcarrier values -26..+26.
  static std::vector<Complex> InverseTransform(std::span<const Complex> subcarriers);
};
