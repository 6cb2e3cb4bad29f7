#pragma once

#include "demod/ofdm/CJPNSequence.h"

// The Gold sequence of the NR reference generators (CJPNSequence).
class CJNRPNSequenceGen : public CJPNSequence {
 public:
  CJNRPNSequenceGen() : CJPNSequence("CJNRPNSequenceGen") {}
};
