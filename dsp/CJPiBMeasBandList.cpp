/*
 * Clears a band's result, keeping its settings and spectrumCenterHz, or overwrites the whole band.
 */
#include "dsp/CJPiBMeasBandList.h"

void CJPiBMeasBand::ResetResult() {
  averageCount = 0;
  valid = false;
  powerW = 0.0F;
  powerdBm = 0.0F;
}

void CJPiBMeasBand::Set(const CJPiBMeasBand* other) {
  if (other != nullptr) *this = *other;
}
