#pragma once

#include "demod/ofdm/WLANaTrainingSequence.h"

// The 802.11a short training sequence: 12 subcarriers (every fourth of -24 .. +24) at
// sqrt(13/6) (1 + j) with the standard's signs, sent as ten periods of 16 samples.
class CJWLANaShortTS : public WLANaTrainingSequence {
 public:
  // Builds both forms; errors carry "CJWLANaShortTS::Compute".
  void Compute();
};
