#include "demod/ofdm/CJNRBandlimitFilter.h"

#include "core/CJError.h"
#include "demod/ofdm/BandlimitFilter.h"
#include "demod/ofdm/BandlimitTables.h"

void CJNRBandlimitFilter::Apply(CJComplex* samples, int count, int subcarrierSpacingType) {
  try {
    ApplyBandlimitTaps(samples, count, NRBandlimitTaps(subcarrierSpacingType));
  }
  CJ_RETHROW_WITH("CJNRBandlimitFilter::Apply")
}
