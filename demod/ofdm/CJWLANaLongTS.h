#pragma once

#include "demod/ofdm/WLANaTrainingSequence.h"

// The 802.11a long training sequence: +-1 on subcarriers -26..-1 and +1..+26, sent as a 32-sample
// guard interval (the second half of the period) and two periods of 64 samples.
class CJWLANaLongTS : public WLANaTrainingSequence {
 public:
  // Builds both forms; errors carry "CJWLANaLongTS::Compute".
  void Compute();
};
