#pragma once

// The cell settings that select the PUSCH demodulation reference signal, carried alike by the NR
// and LTE numerology records (CJNR, CJLTE) and read by their reference generators. The receiver
// managers set them all to 0 and false.
struct CJDMRSSettings {
  bool groupHoppingOn = false;     // DMRS group hopping
  bool sequenceHoppingOn = false;  // DMRS sequence hopping
  int cellIdentity = 0;            // N_ID of the DMRS formulas
  // The two configured cyclic-shift terms, added before the modulo 12.
  int cyclicShift1 = 0;
  int cyclicShift2 = 0;
  int sequenceShiftOffset = 0;  // delta_ss of the PUSCH sequence-shift pattern
};
