#include "core/CJTimeAxis.h"

#include "core/CJError.h"

void CJTimeAxis::CheckFill(bool hasData, int n, double sampleRateHz, const char* countMessage) {
  if (!hasData) throw CJError("Null pointer to data.");
  if (n < 1) throw CJError(countMessage);
  if (sampleRateHz <= 0.0) throw CJError("Invalid sample rate.");
}
