#pragma once

// The trace averaging of the OFDM EVM window as the window keeps it and its "Trace Averaging" dialog
// edits it.
struct CJTraceAveraging {
  bool on = false;
  int factor = 100;  // measurements in the running average
  friend bool operator==(const CJTraceAveraging&, const CJTraceAveraging&) = default;
};
