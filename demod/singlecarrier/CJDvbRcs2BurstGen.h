#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJComplex.h"

class CJDvbIdealSymbolsFromBits;

// The known symbols of a DVB-RCS2 burst of reference waveform 1 (QPSK), 8 (8-PSK rotated) or 11
// (16-QAM): its preamble and postamble, mapped from the waveform's known bits onto the DVB
// constellations. The DVB receiver correlates the sliced symbols of a burst with the postamble
// followed by the preamble to find the burst's carrier phase.
class CJDvbRcs2BurstGen {
 public:
  CJDvbRcs2BurstGen();
  ~CJDvbRcs2BurstGen();
  CJDvbRcs2BurstGen(const CJDvbRcs2BurstGen&) = delete;
  CJDvbRcs2BurstGen& operator=(const CJDvbRcs2BurstGen&) = delete;

  // Reference waveform ID (default 1).
  void SetWaveformId(int waveformId) { waveformId_ = waveformId; }
  // Symbols/s (default 10,000,000).
  void SetSymbolRate(double symbolRateHz) { symbolRateHz_ = symbolRateHz; }

  // Builds the output: the postamble symbols followed by the preamble symbols at the symbol rate.
  // "Invalid symbol rate.", "The DVB-RCS2 waveform ID is not valid." and the errors of
  // MakeSpecialSymbols leave with "CJDvbRcs2BurstGen::ComputePostAndPreamble" on the trail.
  void ComputePostAndPreamble();
  // Unpacks the waveform's known bits and maps them to the preamble and postamble symbols (a
  // sequence whose mapping does not give its length stays zero); sets the symbol type. "Invalid
  // waveform ID." and the mapper's errors leave with "CJDvbRcs2BurstGen::MakeSpecialSymbols" on the
  // trail.
  void MakeSpecialSymbols();

  // SymbolType of the waveform: 2, 7 or 12 (2 before the first computation).
  [[nodiscard]] int GetSymbolType() const { return symbolType_; }
  // Postamble then preamble symbols; empty before ComputePostAndPreamble.
  [[nodiscard]] const CJCArrayTD& GetOutput() const { return output_; }
  [[nodiscard]] std::span<const std::uint8_t> GetPreambleBits() const { return preambleBits_; }
  [[nodiscard]] std::span<const std::uint8_t> GetPostambleBits() const { return postambleBits_; }
  [[nodiscard]] std::span<const CJComplex> GetPreambleSymbols() const { return preambleSymbols_; }
  [[nodiscard]] std::span<const CJComplex> GetPostambleSymbols() const { return postambleSymbols_; }

 private:
  // Maps bits with the mapper into symbols when it gives exactly symbols.size() of them.
  void MapInto(std::span<const std::uint8_t> bits, double bitRateHz, std::span<CJComplex> symbols);

  int waveformId_ = 1;
  double symbolRateHz_ = 10.0e6;
  int symbolType_ = 2;
  CJCArrayTD output_;
  std::vector<std::uint8_t> preambleBits_;
  std::vector<std::uint8_t> postambleBits_;
  std::vector<CJComplex> preambleSymbols_;
  std::vector<CJComplex> postambleSymbols_;
  std::unique_ptr<CJDvbIdealSymbolsFromBits> mapper_;
};
