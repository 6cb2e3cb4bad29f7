#include "plots/CWUIPlotSweptSA.h"

#include <optional>

#include "core/CJError.h"
#include "core/CWGetSetData.h"
#include "plots/CWScaleKeys.h"

namespace {

constexpr double kSweptStartFreqHz = 500.0e6;
constexpr double kSweptStopFreqHz = 1.5e9;

// The saved values of the swept-spectrum window, each present or not.
struct SweptSavedValues {
  std::optional<double> startFreqHz;
  std::optional<double> stopFreqHz;
  CWScaleKeys y;

  template <typename Visit>
  void VisitKeys(Visit&& visit) {
    visit("Start freq", startFreqHz);
    visit("Stop freq", stopFreqHz);
    y.VisitY(visit);
  }
};

}  // namespace

CWUIPlotSweptSA::CWUIPlotSweptSA(const WindowTableEntry& entry, CWWindowViewPort& viewPort)
    : CWPlotSweptSAWndw(entry, viewPort) {
  SetStartFreq(kSweptStartFreqHz);
  SetStopFreq(kSweptStopFreqHz);
}

bool CWUIPlotSweptSA::OnSetParam(CWGetSetData& request) {
  switch (request.GetParamId()) {
    case SWEPT_PARAM_DATA: {
      CJSnapshot<CJFAndDArray> trace;
      if (!KeepIfVisible(request, trace)) return false;
      SetData(std::move(trace));
      return true;
    }
    case SWEPT_PARAM_START_FREQ: SetStartFreq(request.GetValue<double>()); return false;
    case SWEPT_PARAM_STOP_FREQ: SetStopFreq(request.GetValue<double>()); return false;
    default: throw CJError(kUnknownParameterMessage);
  }
}

void CWUIPlotSweptSA::SaveWindowValues(CJAppSettings& settings) {
  SweptSavedValues values{GetStartFreq(), GetStopFreq(), CWScaleKeys::OfY(*this)};
  SaveKeys(settings, [&](auto visit) { values.VisitKeys(visit); });
}

void CWUIPlotSweptSA::RecallWindowValues(CJAppSettings& settings) {
  SweptSavedValues values;
  RecallKeys(settings, [&](auto visit) { values.VisitKeys(visit); });
  if (values.startFreqHz) SetStartFreq(*values.startFreqHz);
  if (values.stopFreqHz) SetStopFreq(*values.stopFreqHz);
  values.y.ApplyY(*this);
}
