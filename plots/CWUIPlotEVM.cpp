#include "plots/CWUIPlotEVM.h"

#include <optional>

#include "core/CJError.h"
#include "core/CJSnapshot.h"
#include "core/CWGetSetData.h"
#include "plots/CWScaleKeys.h"

namespace {

// The saved values of the OFDM EVM window, each present or not.
struct EVMSavedValues {
  std::optional<bool> averagingOn;
  std::optional<int> averagingFactor;
  CWScaleKeys y;

  template <typename Visit>
  void VisitKeys(Visit&& visit) {
    visit("Trace avg on", averagingOn);
    visit("Trace avg factor", averagingFactor);
    y.VisitY(visit);
  }
};

}  // namespace

CWUIPlotEVM::CWUIPlotEVM(const WindowTableEntry& entry, CWWindowViewPort& viewPort)
    : CWPlotOFDMEVMWndw(entry, viewPort) {
  legendOn = true;
  symbolOn.fill(true);
  SyncMenuChecks();
}

bool CWUIPlotEVM::OnSetParam(CWGetSetData& request) {
  switch (request.GetParamId()) {
    case EVM_PARAM_MAX_DATA: {
      CJSnapshot<CJFArray> trace;
      if (KeepIfVisible(request, trace)) SetMaxData(trace.get());
      return false;
    }
    case EVM_PARAM_AVERAGE_DATA: {
      CJSnapshot<CJFArray> trace;
      if (!KeepIfVisible(request, trace)) return false;
      SetAverageData(trace.get());
      break;
    }
    case EVM_PARAM_EVM_DATA: {
      CJSnapshot<CJOFDMEVMArray> traces;
      if (!KeepIfVisible(request, traces)) return false;
      SetEVMData(traces.get());
      break;
    }
    default: throw CJError(kUnknownParameterMessage);
  }
  try {
    return LoadPlot();
  }
  CJ_RETHROW_WITH("CWPlotOFDMEVMWndw::DrawPlot")
}

void CWUIPlotEVM::SaveWindowValues(CJAppSettings& settings) {
  const CJTraceAveraging averaging = GetTraceAveraging();
  EVMSavedValues values{averaging.on, averaging.factor, CWScaleKeys::OfY(*this)};
  SaveKeys(settings, [&](auto visit) { values.VisitKeys(visit); });
}

void CWUIPlotEVM::RecallWindowValues(CJAppSettings& settings) {
  EVMSavedValues values;
  RecallKeys(settings, [&](auto visit) { values.VisitKeys(visit); });
  CJTraceAveraging averaging = GetTraceAveraging();
  if (values.averagingOn) averaging.on = *values.averagingOn;
  if (values.averagingFactor) averaging.factor = *values.averagingFactor;
  SetTraceAveraging(averaging);
  values.y.ApplyY(*this);
}
