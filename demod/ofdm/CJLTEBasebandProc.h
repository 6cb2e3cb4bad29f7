#pragma once

#include "core/CJArrayStore.h"
#include "core/CJComplex.h"
#include "demod/ofdm/CJCZTGrid.h"

class CJLTE;
class CJLTEOFDMSymbol;
class CJLTESC_FDMASymbol;
class CJSubcarrierSymbol;

// Moves one LTE symbol (SC-FDMA uplink or OFDM downlink) between its subcarriers and time samples
// at 30.72e6 samples per second, by chirp-z transforms straight between the samples and the centred
// half-subcarrier grid (k - (M - 1) / 2) x 15 kHz, k < M = the record's subcarriers. Times are
// referred to the end of the symbol's prefix. Errors carry "CJLTEBasebandProc::<Method>"; a failing
// call leaves the output as it was.
class CJLTEBasebandProc {
 public:
  CJLTEBasebandProc();
  ~CJLTEBasebandProc();
  CJLTEBasebandProc(const CJLTEBasebandProc&) = delete;
  CJLTEBasebandProc& operator=(const CJLTEBasebandProc&) = delete;

  // The numerology every call reads; set by the owner before use, not owned. A call without one
  // throws "Null pointer to LTE Info object.".
  void SetLTE(const CJLTE* lte) { lte_ = lte; }

  // FFT length samples of the symbol without prefix. "Null pointer to input SC_FDMA symbol.", "Null
  // pointer to SC_FDMA symbol data.", "Invalid size for an SC-FDMA symbol." (not M values).
  void TransmitSymbol(const CJLTESC_FDMASymbol* symbol);
  // Other CP + FFT length samples: the symbol behind the other (short) prefix. "Null pointer to
  // input OFDM symbol.", "Null pointer to OFDM symbol data.", "Invalid size for an OFDM symbol.".
  void TransmitPrefixAndSymbol(const CJLTEOFDMSymbol* symbol);
  // The subcarriers of symbol symbolIndex of a slot whose prefix begins at samples: the first CP
  // for index 0, the other CP for any other; the FFT-length window starts CP / 2 samples in. Checks
  // "Null pointer to input data.", count >= 1 "Invalid number of input points.", "Null pointer to
  // input SC_FDMA symbol." (or "... OFDM symbol."), then count >= CP / 2 + FFT length "Not enough
  // input points."; symbol is sized to the record's subcarriers.
  void ReceivePrefixAndSymbol(const CJComplex* samples, int count, int symbolIndex,
                              CJLTESC_FDMASymbol* symbol);
  void ReceivePrefixAndSymbol(const CJComplex* samples, int count, int symbolIndex,
                              CJLTEOFDMSymbol* symbol);
  // The subcarriers of the FFT-length samples at samples (no prefix). "Null pointer to input
  // data.", count >= FFT length "Not enough input points.", "Null pointer to input SC_FDMA
  // symbol.".
  void ReceiveSymbol(const CJComplex* samples, int count, CJLTESC_FDMASymbol* symbol);

  // The samples of the last transmit.
  [[nodiscard]] const CJComplex* GetOutputData() const { return output_.Data(); }
  [[nodiscard]] int GetNumOutputPoints() const { return output_.Size(); }

 private:
  [[nodiscard]] const CJLTE& Record() const;
  // Transmits the checked symbol with cp samples of prefix (0: none).
  void Transmit(const CJSubcarrierSymbol& symbol, int cp);
  // Receives the FFT-length window at samples + windowStart, which lies at -windowStart samples
  // before the end of the prefix, into symbol (sized to the record's subcarriers). count is
  // checked.
  void Receive(const CJComplex* samples, int windowStart, CJSubcarrierSymbol& symbol);
  // The checks and prefix choice of both ReceivePrefixAndSymbol forms.
  void ReceiveWithPrefix(const CJComplex* samples, int count, int symbolIndex,
                         CJSubcarrierSymbol* symbol, const char* nullSymbolMessage);

  const CJLTE* lte_ = nullptr;
  CJCZTGrid transform_;
  CJArrayStore<CJComplex> output_;
};
