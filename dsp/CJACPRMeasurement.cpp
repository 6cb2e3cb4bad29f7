/*
 * Measures the centre band first, since its power divides that of the bands around it, then the
 * adjacent bands and the optional ones. MeasureBand writes through references into the band set's
 * results, which also carry the running averages from earlier runs, so the same set must be kept
 * between runs for averaging to work.
 */
#include "dsp/CJACPRMeasurement.h"

#include "core/CJError.h"
#include "core/CJFArrayFD.h"

namespace {

// A ratio to a centre band without power is reported as 0, so that one empty spectrum cannot poison
// the running averages that follow.
float RatioToCenter(float powerW, float centerW) { return centerW > 0.0F ? powerW / centerW : 0.0F; }

// One band beside the centre: its power, its averaged power and its averaged ratio to the centre.
void MeasureBand(const CJBandPower& spectrum, double centerHz, double bandwidthHz, float centerW,
                 std::int32_t count, float& powerW, float& averageW, float& ratioAverage) {
  powerW = spectrum.MeasureW(centerHz, bandwidthHz);
  averageW = CJBandPower::Average(averageW, powerW, count);
  ratioAverage = CJBandPower::Average(ratioAverage, RatioToCenter(powerW, centerW), count);
}

}  // namespace

void CJACPRMeasurement::Compute() {
  if (bands_ == nullptr) return;
  try {
    spectrum_.CheckReady();
    CJACPRMeasBands& b = *bands_;
    CJACPRResults& r = b.results;
    // Cleared here and set again after the last band, so an exception in between leaves the set
    // marked as not valid.
    b.valid = false;
    const CJFArrayFD& spectrum = spectrum_.GetSpectrum();
    // Midpoint of the first and last bin: 5 bins from 100 Hz in steps of 10 Hz give 100 + 4 x 10 /
    // 2 = 120 Hz.
    const double spectrumCenterHz =
        spectrum.GetStartFreq() + (spectrum.GetNumPoints() - 1) * spectrum.GetFreqStep() / 2.0;
    const float centerPowerW = spectrum_.MeasureW(spectrumCenterHz + b.centerOffsetHz, b.centerBWHz);
    const double referenceHz = spectrumCenterHz + (b.relativeToCenter ? b.centerOffsetHz : 0.0);

    // One count serves all bands of this run, so their averages are weighted alike.
    const std::int32_t count = CJBandPower::AdvanceAverageCount(b.averageCount, b.averagingFactor);
    r.centerW = centerPowerW;
    r.centerAvgW = CJBandPower::Average(r.centerAvgW, centerPowerW, count);
    MeasureBand(spectrum_, referenceHz - b.adjOffsetHz, b.adjBWHz, centerPowerW, count, r.lowerAdjW,
                r.lowerAdjAvgW, r.lowerAdjRatioAvg);
    MeasureBand(spectrum_, referenceHz + b.adjOffsetHz, b.adjBWHz, centerPowerW, count, r.upperAdjW,
                r.upperAdjAvgW, r.upperAdjRatioAvg);
    // When switched off, these bands keep their earlier results, since nothing here writes them.
    if (b.adj2On) {
      MeasureBand(spectrum_, referenceHz - b.adj2OffsetHz, b.adj2BWHz, centerPowerW, count, r.lowerAdj2W,
                  r.lowerAdj2AvgW, r.lowerAdj2RatioAvg);
      MeasureBand(spectrum_, referenceHz + b.adj2OffsetHz, b.adj2BWHz, centerPowerW, count, r.upperAdj2W,
                  r.upperAdj2AvgW, r.upperAdj2RatioAvg);
    }
    if (b.extraOn) {
      MeasureBand(spectrum_, referenceHz + b.extraOffsetHz, b.extraBWHz, centerPowerW, count, r.extraW,
                  r.extraAvgW, r.extraRatioAvg);
    }
    b.valid = true;
  }
  CJ_RETHROW_WITH("CJACPRMeasurement::Compute")
}
