#pragma once

#include "core/CJArrayStore.h"
#include "core/CJComplex.h"
#include "demod/ofdm/CJCZTGrid.h"

class CJNR;
class CJNROFDMSymbol;

// Moves one NR OFDM symbol between its allocated subcarriers and time samples at 1.96608e9 samples
// per second, by chirp-z transforms straight between the samples and subcarriers point A + k x
// spacing (k < the record's subcarriers). Times are referred to the end of the symbol's prefix, so
// the phase of every subcarrier is that of the symbol, wherever the receive window starts. Errors
// carry "CJNRBasebandProc::<Method>"; a failing call leaves the output as it was.
class CJNRBasebandProc {
 public:
  CJNRBasebandProc();
  ~CJNRBasebandProc();
  CJNRBasebandProc(const CJNRBasebandProc&) = delete;
  CJNRBasebandProc& operator=(const CJNRBasebandProc&) = delete;

  // The numerology every call reads; set by the owner before use, not owned. A call without one
  // throws "Null pointer to NR configuration object.".
  void SetNR(const CJNR* nr) { nr_ = nr; }

  // The time samples of symbol with the other (short) prefix in front: other CP + FFT length
  // samples into the output. The symbol must hold the record's subcarriers ("Null pointer to input
  // OFDM symbol.", "Null pointer to OFDM symbol data.", "Invalid size for an OFDM symbol."), and
  // the record's PUSCH resource blocks lie within its limits ("Invalid number of resource
  // blocks.").
  void TransmitPrefixAndSymbol(const CJNROFDMSymbol* symbol);
  // The subcarriers of the symbol whose short prefix begins at samples: the FFT-length window that
  // starts in the middle of the prefix (other CP / 2 samples in). Checks "Null pointer to input
  // data.", count >= 1 "Invalid number of input points.", "Null pointer to input OFDM symbol.",
  // then count >= other symbol length "Not enough input points."; symbol is sized to the record's
  // subcarriers when it differs.
  void ReceiveCPOtherAndSymbol(const CJComplex* samples, int count, CJNROFDMSymbol* symbol);

  // The samples of the last transmit.
  [[nodiscard]] const CJComplex* GetOutputData() const { return output_.Data(); }
  [[nodiscard]] int GetNumOutputPoints() const { return output_.Size(); }

 private:
  [[nodiscard]] const CJNR& Record() const;

  const CJNR* nr_ = nullptr;
  CJCZTGrid transform_;
  CJArrayStore<CJComplex> output_;
};
