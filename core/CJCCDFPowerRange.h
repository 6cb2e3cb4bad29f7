#pragma once

// The power range of the CCDF window's statistics as its window keeps it and its "CCDF" dialog edits
// it: bins of incrementdB from the centre startdB to the centre stopdB; the automatic range is -10 ...
// 10 dB in 0.1 dB.
struct CJCCDFPowerRange {
  bool automatic = false;
  float startdB = -5.0F;
  float stopdB = 15.0F;
  float incrementdB = 0.1F;
  friend bool operator==(const CJCCDFPowerRange&, const CJCCDFPowerRange&) = default;
};
