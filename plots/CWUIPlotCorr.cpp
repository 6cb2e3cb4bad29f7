#include "plots/CWUIPlotCorr.h"

CWUIPlotCorr::CWUIPlotCorr(const WindowTableEntry& entry, CWWindowViewPort& viewPort)
    : CWUIPlotSamples(entry, viewPort) {
  SetPlotType(CORR_PLOT_LINEAR_MAG);
}

bool CWUIPlotCorr::OnSetParam(CWGetSetData& request) {
  if (request.GetParamId() != CORR_PARAM_FREQ_NOTATION) return CWUIPlotSamples::OnSetParam(request);
  // The image on the screen stays as it is until the next drawing.
  SetFreqNotation(request.GetValue<bool>());
  return false;
}
