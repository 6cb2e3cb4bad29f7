/*
 * Turns stored ACPR band sets into tab-separated table rows. StoreBands fills the list, Rows hands
 * it to TableRows, and that passes the sets fit to show to AddACPRSetRows, which formats powers
 * and ratios through the small helpers. Storing does not redraw, whereas clearing does.
 */
#include "plots/CWACPRResultsWndw.h"

#include <cmath>

#include "core/NumberText.h"
#include "core/UnitStrings.h"

namespace {

constexpr double kACPRBandwidthResolutionHz = 1000.0;
constexpr double kACPRNoPowerdB = -200.0;
constexpr double kACPRSmallestRatio = 1e-20;

// Watts to dBm: 0.001 W gives -30 + 30 = 0.0. Zero, negative and NaN powers have no logarithm here
// and show -200.0.
std::string ACPRPowerdBm(float powerW) {
  const double watts = powerW;
  return FormatFixed(watts > 0.0 ? 10.0 * std::log10(watts) + 30.0 : kACPRNoPowerdB, 1);
}

// The sign is dropped before the logarithm, and 0.001 gives -30.0. The floor joins smoothly, as a
// ratio of 1e-20 is itself -200 dB.
std::string ACPRRatiodB(float ratio) {
  const double magnitude = std::fabs(static_cast<double>(ratio));
  return FormatFixed(magnitude < kACPRSmallestRatio ? kACPRNoPowerdB : 10.0 * std::log10(magnitude), 1);
}

// "<label>\t<offset>\t<bandwidth>\t<dBm>" and, for a band beside the centre, "\t<dB>".
std::string ACPRRow(const char* label, double offsetHz, double bandwidthHz, float powerW) {
  return std::string(label) + "\t" + MakeFreqUnitsString(offsetHz) + "\t" +
         MakeFreqUnitsStringForResolution(bandwidthHz, kACPRBandwidthResolutionHz) + "\t" + ACPRPowerdBm(powerW);
}
std::string ACPRRow(const char* label, double offsetHz, double bandwidthHz, float powerW, float ratio) {
  return ACPRRow(label, offsetHz, bandwidthHz, powerW) + "\t" + ACPRRatiodB(ratio);
}

void AddACPRSetRows(const CJACPRMeasBands& b, std::vector<std::string>& rows) {
  const CJACPRResults& r = b.results;
  // The side bands are placed around this offset. With the centre at 1 MHz and an adjacent offset
  // of 5 MHz, the rows show -4 and 6 MHz when relative to the centre, otherwise -5 and 5 MHz.
  const double reference = b.relativeToCenter ? b.centerOffsetHz : 0.0;
  rows.push_back(b.GetName());
  rows.push_back(ACPRRow("Center", b.centerOffsetHz, b.centerBWHz, r.centerAvgW));
  rows.push_back(ACPRRow("Lower Adj", reference - b.adjOffsetHz, b.adjBWHz, r.lowerAdjAvgW, r.lowerAdjRatioAvg));
  rows.push_back(ACPRRow("Upper Adj", reference + b.adjOffsetHz, b.adjBWHz, r.upperAdjAvgW, r.upperAdjRatioAvg));
  if (b.adj2On) {
    rows.push_back(
        ACPRRow("Lower Adj 2", reference - b.adj2OffsetHz, b.adj2BWHz, r.lowerAdj2AvgW, r.lowerAdj2RatioAvg));
    rows.push_back(
        ACPRRow("Upper Adj 2", reference + b.adj2OffsetHz, b.adj2BWHz, r.upperAdj2AvgW, r.upperAdj2RatioAvg));
  }
  if (b.extraOn) {
    rows.push_back(ACPRRow("Extra", reference + b.extraOffsetHz, b.extraBWHz, r.extraAvgW, r.extraRatioAvg));
  }
  // The empty row separates this set from the next.
  rows.emplace_back();
}

}  // namespace

void CWACPRResultsWndw::StoreBands(const CJACPRMeasBands& bands) {
  // Replacing in place keeps the set's position in the table when new results arrive.
  if (CJACPRMeasBands* known = stored_.FindItem(bands.GetName())) {
    known->Set(&bands);
  } else {
    stored_.AddItem(&bands);
  }
}

std::vector<std::string> CWACPRResultsWndw::TableRows(const CJACPRMeasBandsList& sets) {
  std::vector<std::string> rows{"Band\tOffset\tBandwidth\tdBm\tdB"};
  for (int i = 0; i < sets.GetSize(); ++i) {
    const CJACPRMeasBands& bands = sets.GetItem(i);
    if (bands.active && bands.valid) AddACPRSetRows(bands, rows);
  }
  return rows;
}

void CWACPRResultsWndw::OnClearMessage() {
  // The list is emptied before the redraw so that the old rows are not drawn again.
  stored_.RemoveAll();
  Redraw();
}

// Four stops serve the five columns; a font size not listed takes the default spacing.
std::vector<int> CWACPRResultsWndw::TabStops(int fontSize) const {
  switch (fontSize) {
    case 14: return {80, 160, 240, 280};
    case 20: return {105, 205, 305, 355};
    case 24: return {120, 230, 340, 395};
    default: return {90, 180, 270, 315};
  }
}
