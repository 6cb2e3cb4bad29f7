#pragma once

#include <string>
#include <vector>

// One entry of a drop-down list of a board dialog: its text and the code it sends.
struct CJIIOBoardChoice {
  std::string text;
  int code;
};

// What tells the seven IIO board dialogs apart: names, control ids, lists and which controls exist.
// An id of 0 marks a control the board's dialog does not have.
struct CJIIOBoardLayout {
  std::string className;      // names the dialog in error trails
  std::string caption;
  std::string groupLabel;     // a frame around the receiver controls; empty: none
  int channelId;
  std::string channelLabel;
  std::vector<CJIIOBoardChoice> channels;     // text → receiver channel
  int centerFreqId;
  int freqUnitsId;
  int gainModeId;             // "Manual", "Automatic"; only the AD936x (which also checks the Pluto 2Rx 2Tx rate)
  int gainId;
  int numSamplesId;
  int configId;
  std::vector<CJIIOBoardChoice> configs;      // text → rate code
  bool receiverRates;         // rate and span of the receiver (GetRcvrSampleRate/GetRcvrSpan)
  int sampleRateId;
  int sampleRateUnitId;
  int spanId;
  int spanUnitId;
  int applyId;
  int applyCloseId;
  int closeId;
  bool receiveOnly;           // Apply also marks the transmitter, with its channel 0
};

// The layouts of the IIO board dialogs in the order of their dialog numbers: AD936x, AD937x, ADRV9009,
// AD9081, AD9082, AD9467, FMC-DAQ2.
const std::vector<CJIIOBoardLayout>& IIOBoardLayouts();
