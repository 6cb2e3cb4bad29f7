#include "plots/CWUIACPRResults.h"

#include "core/CJError.h"
#include "core/CWGetSetData.h"

bool CWUIACPRResults::OnSetParam(CWGetSetData& request) {
  if (request.GetParamId() != ACPR_RESULTS_PARAM_BANDS) throw CJError(kUnknownParameterMessage);
  const bool none = request.GetDataType() == GSD_VOIDPTR && request.GetValue<void*>() == nullptr;
  if (!none) StoreBands(request.GetValue<CJACPRMeasBands>());
  return true;
}
