#pragma once

#include <string>
#include <vector>

// Lists the IIO contexts that libiio finds on USB. A USB scan takes seconds: callers run it off the
// GUI thread.
class CJIIOUSBScanner {
 public:
  CJIIOUSBScanner() = delete;

  // The URIs of the contexts found, in libiio's order, each cut to 127 characters; empty when libiio
  // offers no USB scan or finds nothing.
  static std::vector<std::string> ListURIs();
};
