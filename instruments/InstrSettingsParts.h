#pragma once

#include "instruments/CJInstrADI.h"

// The instrument settings records are divided into parts, each with its own change flag: a sender
// marks the parts it fills, and the receiver of a record takes over only the marked parts.

// Which board: an InstrModel code.
struct CJInstrModelPart {
  bool changed = false;
  int code = 0;
  bool operator==(const CJInstrModelPart&) const = default;
};

// The board's sample-rate and filter configuration: an InstrRateCode.
struct CJInstrRatePart {
  bool changed = false;
  int code = 0;
  bool operator==(const CJInstrRatePart&) const = default;
};

// Takes over every field of a part that the source marks as changed; the part's own change flag stays.
template <typename Part>
void ApplyChangedPart(Part& part, const Part& source) {
  if (!source.changed) return;
  const bool changed = part.changed;
  part = source;
  part.changed = changed;
}

// A rate code as a recalled settings file may hold it: codes outside 0 to 801 become 0.
constexpr int FilterRecalledRateCode(int code) {
  return code >= 0 && code <= RATE_LARGEST_RECALLED ? code : 0;
}
