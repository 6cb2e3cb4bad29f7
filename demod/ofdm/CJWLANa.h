#pragma once

#include <cstdint>
#include <span>

#include "core/CJComplex.h"
#include "demod/ofdm/WLANaCodes.h"

class CJFFT;

// One row of the 802.11a rate table.
struct WLANaRateParams {
  int codeRate = 0;            // WLANaCodeRate
  int modulation = 0;          // WLANaModulation
  int bitsPerSubcarrier = 0;   // 1, 2, 4 or 6
  int codedBitsPerSymbol = 0;  // 48 x bitsPerSubcarrier
  int dataBitsPerSymbol = 0;   // coded bits x code rate
  int numDataSubcarriers = 0;  // 48 for every rate
};

// The fixed knowledge of the 802.11a OFDM physical layer and the receiver's bit processing:
// subcarrier layout, pilot-based phase correction, hard-decision demapping, deinterleaving, the
// inversion of the rate-1/2 code and the SIGNAL field. Static routines over caller-owned buffers;
// bits are one byte each holding 0 or 1. Every error is a CJError with "CJWLANa::<Routine>" on
// its trail.
//
// Subcarrier order: the 48 data values of a symbol are stored by ascending subcarrier, -26 .. +26
// without 0 and the pilots +-7, +-21; the four pilots are stored in the order +7, +21, -21, -7.
class CJWLANa {
 public:
  CJWLANa() = delete;

  static constexpr double kSampleRateHz = 20.0e6;
  static constexpr double kSubcarrierSpacingHz = 312500.0;
  static constexpr int kFFTSize = 64;
  static constexpr int kGuardSamples = 16;
  static constexpr int kSymbolSamples = 80;  // guard interval and one FFT period
  static constexpr int kNumDataSubcarriers = 48;
  static constexpr int kNumPilots = 4;
  static constexpr int kPolarityLength = 127;

  // The row of the rate code 1..8 (WLANaBitRate): "Unknown bit rate for WLANa.".
  static WLANaRateParams GetParams(int rateCode);

  // FFT bin (0..63, natural order) of every data subcarrier in stored order.
  static std::span<const std::int8_t, kNumDataSubcarriers> GetDataBins();
  // FFT bins of the pilots in stored order: 7, 21, 43, 57.
  static std::span<const std::int8_t, kNumPilots> GetPilotBins();
  // Pilot values before the polarity, in stored order: +1, -1, +1, +1.
  static std::span<const std::int8_t, kNumPilots> GetPilotPattern();
  // The 127 polarities p_0 .. p_126 (+1 or -1); p_0 belongs to the SIGNAL symbol.
  static std::span<const std::int8_t, kPolarityLength> GetPilotPolarity();
  // p_(symbolIndex mod 127) for a symbol index counted from the SIGNAL symbol (0); the sequence
  // repeats in both directions.
  static int PilotPolarity(int symbolIndex);

  // The 48 data subcarriers of the 80-sample OFDM symbol at samples: the 16 guard samples are
  // skipped and samples 16..79 transformed. fft is reused when given; null makes a temporary one.
  // "Null pointer to input data.", "Null pointer to output symbols.".
  static void IQToSubcarriers(const CJComplex* samples, CJComplex* data, CJFFT* fft);
  // The same with the four pilots as well: "Invalid number of points for the output symbols."
  // (dataCapacity < 48), "Null pointer to output pilot symbols.", "Invalid number of points for the
  // output pilot symbols." (pilotCapacity < 4).
  static void IQToSubcarriers(const CJComplex* samples, CJComplex* data, int dataCapacity,
                              CJComplex* pilots, int pilotCapacity, CJFFT* fft);

  // Removes the common phase of whole data symbols (48 values and 4 pilots each, the first being
  // the frame's first data symbol, polarity p_1): each symbol turns by minus the mean phase of its
  // pilots against their expected values. raw and corrected may be the same buffer.
  static void CorrectSymbols(const CJComplex* raw, CJComplex* corrected, int numValues,
                             const CJComplex* pilots, int numPilots);

  // Hard decisions of numValues subcarrier values of one modulation (WLANaModulation 1..4): the
  // input scaled to the constellation's level into actual, the nearest ideal point into ideal and
  // bitsPerSubcarrier bits per value into bits. 16- and 64-QAM are decided at a scale taken from
  // the input's own points, then actual is rescaled by the gain fitted to the decisions, so that
  // the error vectors do not depend on which points the data used. An input without magnitude
  // writes nothing.
  static void Demodulate(const CJComplex* input, CJComplex* actual, CJComplex* ideal, int numValues,
                         unsigned char* bits, int bitCapacity, int modulation);

  // Undoes the interleaver of one OFDM symbol: numIn must be the rate's coded bits per symbol
  // ("Invalid number of input bits." otherwise).
  static void Deinterleave(const unsigned char* in, int numIn, unsigned char* out, int outCapacity,
                           int rateCode);

  // Inverts the rate-1/2 code (generator 133 octal) without error correction: one bit per input
  // pair, from a register that starts at zero on every call; an odd count ends with one output
  // from its last single bit. Writes (numIn + 1) / 2 bits.
  static void DecodeRate1_2(const unsigned char* in, int numIn, unsigned char* out,
                            int outCapacity);

  // Reads the 24 decoded SIGNAL bits (transmission order): true with the rate code and the data
  // length in bits (8 x LENGTH) when the rate field is acceptable. Parity, reserved and tail bits
  // are not checked; a bit counts as set only when its byte is exactly 1.
  static bool InterpretSignalBits(const unsigned char* bits, int& rateCode, int& dataLengthBits);
};
