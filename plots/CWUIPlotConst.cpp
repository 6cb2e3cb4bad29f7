/*
 * Copies arriving symbols with SetData during the request; DrawAfterSet later loads them into the
 * plot, which must happen before Redraw.
 */
#include "plots/CWUIPlotConst.h"

#include "core/CJError.h"
#include "core/CJSnapshot.h"
#include "core/CWGetSetData.h"

bool CWUIPlotConst::OnSetParam(CWGetSetData& request) {
  if (request.GetParamId() != CONST_PARAM_DATA) throw CJError(kUnknownParameterMessage);
  CJSnapshot<CJCArray> symbols;
  if (!KeepIfVisible(request, symbols)) return false;
  SetData(*symbols);
  return true;
}

void CWUIPlotConst::DrawAfterSet() {
  LoadCopies();
  Redraw();
}
