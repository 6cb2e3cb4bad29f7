/*
 * Goes once through the band list per spectrum, turns each offset into an absolute frequency and
 * writes the band's power back in W and dBm.
 */
#include "dsp/CJPiBMeasurement.h"

#include "core/CJError.h"
#include "core/CJFArrayFD.h"
#include "core/ScalarHelpers.h"

void CJPiBMeasurement::Compute() {
  if (bands_ == nullptr || bands_->GetSize() == 0) return;
  try {
    spectrum_.CheckReady();
    const CJFArrayFD& spectrum = spectrum_.GetSpectrum();
    const double centerHz = (spectrum.GetStartFreq() + spectrum.GetStopFreq()) / 2.0;
    for (int i = 0; i < bands_->GetSize(); ++i) {
      CJPiBMeasBand& band = bands_->GetItem(i);
      // Cleared before measuring, so a band that is off or whose measurement throws keeps no valid
      // mark; powerW stays, because the running average continues from it.
      band.valid = false;
      band.spectrumCenterHz = centerHz;
      if (!band.on) continue;
      float powerW = spectrum_.MeasureW(centerHz + band.offsetHz, band.bandwidthHz);
      if (band.averagingOn) {
        const std::int32_t count = CJBandPower::AdvanceAverageCount(band.averageCount, band.averagingFactor);
        // Averages in watts; the dBm value is derived afterwards from the averaged power.
        powerW = CJBandPower::Average(band.powerW, powerW, count);
      }
      band.powerW = powerW;
      band.powerdBm = WattsTodBm(powerW);
      band.valid = true;
    }
  }
  CJ_RETHROW_WITH("CJPiBMeasurement::Compute")
}
