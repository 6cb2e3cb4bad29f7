#pragma once

#include "demod/ofdm/CJPNSequence.h"

// The Gold sequence of the LTE reference generators (CJPNSequence).
class CJLTEPNSequenceGen : public CJPNSequence {
 public:
  CJLTEPNSequenceGen() : CJPNSequence("CJLTEPNSequenceGen") {}
};
