/*
 * Filters the caller's samples in place with the taps chosen for the bandwidth, adding the
 * method's name to errors passing through.
 */
#include "demod/ofdm/CJLTEBandlimitFilter.h"

#include "core/CJError.h"
#include "demod/ofdm/BandlimitFilter.h"
#include "demod/ofdm/BandlimitTables.h"

void CJLTEBandlimitFilter::Apply(CJComplex* samples, int count, int bandwidthType) {
  try {
    ApplyBandlimitTaps(samples, count, LTEBandlimitTaps(bandwidthType));
  }
  CJ_RETHROW_WITH("CJLTEBandlimitFilter::Apply")
}
