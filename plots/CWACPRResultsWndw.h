#pragma once

#include <string>
#include <vector>

#include "dsp/CJACPRMeasBandsList.h"
#include "plots/CWResultsTableWndw.h"

// The "ACPR Results" window: the ACPR band sets that the spectrum windows computed, one block of rows
// per set that is active and holds a valid result, under the header "Band\tOffset\tBandwidth\tdBm\tdB".
// A set is kept by its name ("<window title>: Band <n>"): a set of a known name replaces it in place,
// a new name is appended. Powers show their running averages in dBm, the adjacent, adjacent 2 and
// extra bands with their averaged ratio to the centre band in dB.
class CWACPRResultsWndw : public CWResultsTableWndw {
 public:
  using CWResultsTableWndw::CWResultsTableWndw;

  // Copies the set over the stored set of its name, or appends it; no drawing.
  void StoreBands(const CJACPRMeasBands& bands);
  [[nodiscard]] const CJACPRMeasBandsList& GetStoredBands() const { return stored_; }

  // The rows of a list of sets: the header, then for each set that is active and valid its name,
  // "Center", "Lower Adj", "Upper Adj", the adjacent 2 rows and the extra row when they are on, and
  // an empty row. Numbers never depend on the process locale.
  [[nodiscard]] static std::vector<std::string> TableRows(const CJACPRMeasBandsList& sets);
  [[nodiscard]] std::vector<std::string> Rows() const override { return TableRows(stored_); }

  // The engine clears the results windows: the stored sets are forgotten and the window redraws.
  void OnClearMessage() override;

 protected:
  [[nodiscard]] std::vector<int> TabStops(int fontSize) const override;

 private:
  CJACPRMeasBandsList stored_;
};
