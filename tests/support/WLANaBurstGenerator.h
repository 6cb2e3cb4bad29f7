#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "core/CJComplex.h"
#include "support/WLANaStandard.h"

// One 802.11a burst (PPDU) built from the standard's definitions (WLANaStandard): the short and
// long training fields, the SIGNAL symbol and the DATA symbols of a PSDU at one rate, at 20 MS/s
// without time windowing. Every intermediate stage of the transmit chain stays readable, so that
// receiver tests can compare any stage of their own.
class WLANaBurstGenerator {
 public:
  using Bits = WLANaStandard::Bits;
  using Complex = WLANaStandard::Complex;

  static constexpr int kLongFieldStart = 160;  // first sample of the long training field
  static constexpr int kSignalStart = 320;     // first sample of the SIGNAL symbol
  static constexpr int kDataStart = 400;       // first sample of the first DATA symbol
  static constexpr double kSampleRateHz = 20.0e6;

  // rateCode 1..8 (6 .. 54 Mbit/s); psdu of 1 .. 4095 bytes; scramblerState the non-zero 7-bit
  // initial state of the DATA scrambler. Throws std::invalid_argument on anything else.
  WLANaBurstGenerator(int rateCode, std::vector<std::uint8_t> psdu,
                      std::uint8_t scramblerState = 0x5D);

  // numBytes bytes uniform over 0..255 from a fixed seed.
  static std::vector<std::uint8_t> RandomPsdu(int numBytes, std::uint32_t seed);
  // The standard's worked DATA-packet example: a 24-byte MAC header, 72 bytes of text and the
  // frame check sequence (100 bytes), sent at 36 Mbit/s with the scrambler state 1011101.
  static std::vector<std::uint8_t> ExamplePsdu();

  [[nodiscard]] int GetRateCode() const { return rateCode_; }
  [[nodiscard]] int GetNumDataSymbols() const { return numDataSymbols_; }
  // The whole burst: 320 preamble samples, 80 SIGNAL samples and 80 per DATA symbol.
  [[nodiscard]] const std::vector<CJComplex>& GetSamples() const { return samples_; }
  // Mean |x|^2 of the burst.
  [[nodiscard]] double GetMeanPower() const;

  // The 24 SIGNAL bits before coding.
  [[nodiscard]] const Bits& GetSignalBits() const { return signalBits_; }
  // The PSDU bits, each byte least significant bit first.
  [[nodiscard]] const Bits& GetPsduBits() const { return psduBits_; }
  // The DATA field before scrambling: 16 SERVICE zeros, the PSDU bits, 6 tail zeros and the pad
  // zeros up to whole symbols.
  [[nodiscard]] const Bits& GetDataFieldBits() const { return dataFieldBits_; }
  // The scrambled DATA field with its six tail bits set to zero again: what the encoder codes.
  [[nodiscard]] const Bits& GetScrambledBits() const { return scrambledBits_; }
  // The coded and punctured DATA bits before interleaving.
  [[nodiscard]] const Bits& GetCodedBits() const { return codedBits_; }
  // The interleaved DATA bits in transmission order (the channel bits of each symbol in turn).
  [[nodiscard]] const Bits& GetInterleavedBits() const { return interleavedBits_; }
  // The 48 data subcarrier values of every DATA symbol in turn (ascending subcarrier order).
  [[nodiscard]] const std::vector<Complex>& GetDataValues() const { return dataValues_; }

 private:
  // Appends one OFDM symbol of 48 values with the pilot polarity of symbol index n.
  void AppendSymbol(std::span<const Complex> values, int symbolIndex);

  int rateCode_;
  int numDataSymbols_ = 0;
  Bits signalBits_;
  Bits psduBits_;
  Bits dataFieldBits_;
  Bits scrambledBits_;
  Bits codedBits_;
  Bits interleavedBits_;
  std::vector<Complex> dataValues_;
  std::vector<CJComplex> samples_;
};

// What happens to a burst between transmitter and receiver.
struct WLANaChannel {
  int leadingSamples = 0;   // silence (noise only) before the burst
  int trailingSamples = 0;  // silence after it
  double gain = 1.0;
  double phaseDeg = 0.0;
  double freqOffsetHz = 0.0;  // carrier offset, its phase counted from the block's first sample
  double snrdB = std::numeric_limits<double>::infinity();  // burst power over noise power
  std::uint32_t seed = 1;                                  // of the noise
};

// The block a receiver at 20 MS/s gets: the burst between its silences, scaled and turned, moved
// in frequency, and white noise of power gain^2 x burstPower / 10^(snr/10) on every sample.
std::vector<CJComplex> ReceiveBurst(std::span<const CJComplex> burst, double burstPower,
                                    const WLANaChannel& channel);
