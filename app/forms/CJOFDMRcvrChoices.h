#pragma once

#include "app/forms/CJChoiceCodes.h"

// The lists that the LTE and NR dialogs share, item for item and code for code.
class CJOFDMRcvrChoices {
 public:
  CJOFDMRcvrChoices() = delete;

  // "PUSCH" only: both receivers measure the uplink shared channel.
  static const CJChoiceCodes& Signals();
  // "Normal", "Extended".
  static const CJChoiceCodes& CyclicPrefixes();
};
