#pragma once

#include <optional>

#include "core/CJCArrayTD.h"
#include "demod/singlecarrier/DvbPlsCode.h"

// Cuts the payload out of a DVB block once the start of its frame is known, and removes the
// carrier phase found there. DVB-S2/S2X: the (slots - 1) x 90 data symbols after the one-slot PL
// header, whose PLS code it reads first (GetHeader); when the code says the frame carries pilots,
// the cut also spans the 36-symbol pilot block after every 16 slots, which the receiver takes out
// of its decided symbols (a pilot is no point of an APSK constellation; cutting samples out before
// the receive filter would smear the symbols beside each cut). DVB-RCS2: the payload symbols of the
// reference waveform after its preamble.
class CJDvbExtractPayload {
 public:
  // Sample index of the start of frame in the input (default 0).
  void SetFrameStart(int frameStart) { frameStart_ = frameStart; }
  // DVB-RCS2 reference waveform 1, 8 or 11 (default 1).
  void SetWaveformId(int waveformId) { waveformId_ = waveformId; }
  // Symbols/s.
  void SetSymbolRate(double symbolRateHz) { symbolRateHz_ = symbolRateHz; }
  // Carrier phase at the start of frame, degrees; the payload is turned back by it.
  void SetPhase(double phaseDeg) { phaseDeg_ = phaseDeg; }
  // SymbolType of the payload (default 2).
  void SetSymbolType(int symbolType) { symbolType_ = symbolType; }
  // DvbFrameLength (default 1).
  void SetFrameLength(int frameLength) { frameLength_ = frameLength; }
  // DvbStandard (default 1, DVB-S2).
  void SetStandard(int standard) { standard_ = standard; }
  // The block, not owned; read by Compute.
  void SetInput(const CJCArrayTD* input) { input_ = input; }

  // Extracts the payload into the output: true when done, false when the block does not hold it
  // (an empty block, a negative frame start, or a frame that runs past the block's end). The cut
  // follows the symbol type and frame length set, whatever the header names. DVB-S2
  // accepts QPSK, 8-PSK, 16- and 32-APSK in normal and short frames; DVB-S2X adds 64- and
  // 256-APSK and medium frames (the frame arithmetic refuses the pairings it has no slots for).
  // Errors, with "CJDvbExtractPayload::Compute" on the trail: "Null pointer to input data.",
  // "Invalid input sample rate.", "Unknown DVB standard.", "Invalid symbol rate.", "Unsupported
  // symbol type.", "Unsupported frame length.", "The DVB-RCS2 waveform ID is not valid." and the
  // frame arithmetic's.
  bool Compute();

  // The payload samples at the input's rate, centre frequency and bandwidth, time origin at the
  // first payload sample; empty before the first extraction.
  [[nodiscard]] const CJCArrayTD& GetOutput() const { return output_; }
  // The last extracted DVB-S2/S2X frame carried pilot blocks.
  [[nodiscard]] bool HasPilots() const { return pilots_; }
  // The PLS code of the last DVB-S2/S2X header that Compute read, also when the payload did not
  // fit; none for DVB-RCS2 and when the header itself lay outside the block.
  [[nodiscard]] const std::optional<DvbPlsCode>& GetHeader() const { return header_; }
  // Pilot blocks among a frame's first dataSymbols data symbols.
  [[nodiscard]] static int PilotBlocksWithin(int dataSymbols);
  // Whether symbol payloadSymbol of a payload with pilots (0: the first after the header) is a
  // pilot.
  [[nodiscard]] static bool IsPilotSymbol(int payloadSymbol);

 private:
  // Header and payload lengths in symbols of the configured standard, after its checks.
  void PayloadLayout(int& headerSymbols, int& payloadSymbols) const;
  // The PLS code of the header at first, its symbols read at their instants and turned back by the
  // start-of-frame phase.
  [[nodiscard]] DvbPlsCode ReadHeader(int first, double samplesPerSymbol) const;

  int frameStart_ = 0;
  int waveformId_ = 1;
  double symbolRateHz_ = 0.0;
  double phaseDeg_ = 0.0;
  int symbolType_ = 2;
  int frameLength_ = 1;
  int standard_ = 1;
  bool pilots_ = false;
  std::optional<DvbPlsCode> header_;
  const CJCArrayTD* input_ = nullptr;
  CJCArrayTD output_;
};
