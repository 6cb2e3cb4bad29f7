#pragma once

#include <cstdint>
#include <span>

#include "core/CJComplex.h"

// Symbol-error counting of aligned received and reference symbols on the ideal constellations of the
// single-carrier slicer. Supports BPSK, QPSK, 8-PSK, 16-QAM, 64-QAM and 256-QAM. Stateless.
class CJBER {
 public:
  CJBER() = delete;

  // Number of pairs among the first min(received, reference) that differ by more than half the
  // distance between neighbouring ideal points (8-PSK: that fall in different 45-degree sectors).
  // 0 when either is empty; another type throws "Unsupported BER symbol type.".
  static std::int64_t CalcNumSymbolErrors(int type, std::span<const CJComplex> received,
                                          std::span<const CJComplex> reference);
  // Half the distance between neighbouring I (and Q) levels of the QAM, PSK and BPSK types, the
  // largest difference per component that is not an error; 0 for types compared otherwise.
  static float DecisionThreshold(int type);
};
