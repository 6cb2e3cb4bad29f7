/*
 * Stores a received band set, or stores nothing for a null pointer, and returns true in both
 * cases.
 */
#include "plots/CWUIACPRResults.h"

#include <cstddef>

#include "core/CJError.h"
#include "core/CWGetSetData.h"

bool CWUIACPRResults::OnSetParam(CWGetSetData& request) {
  if (request.GetParamId() != ACPR_RESULTS_PARAM_BANDS) throw CJError(kUnknownParameterMessage);
  const bool none = request.Holds<std::nullptr_t>();
  if (!none) StoreBands(request.GetValue<CJACPRMeasBands>());
  return true;
}
