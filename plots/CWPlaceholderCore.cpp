/*
 * Checks only the id of a set request, ignoring its value, and paints the client in one colour
 * chosen by whether the entry has a plot toolbar.
 */
#include "plots/CWPlaceholderCore.h"

#include "core/CJError.h"
#include "core/CWGetSetData.h"
#include "plots/CWColors.h"
#include "plots/CWDrawSurface.h"

bool CWPlaceholderCore::OnSetParam(CWGetSetData& request) { return TakeWithoutKeeping(request, GetStateIds()); }

bool CWPlaceholderCore::TakeWithoutKeeping(const CWGetSetData& request, const CWWindowStateIds& ids) {
  const int id = request.GetParamId();
  // The window rectangle and the parent area are refused even within the range of set ids.
  if (id < 1 || id > ids.lastSetId || id == ids.windowRect || id == ids.parentArea) {
    throw CJError(kUnknownParameterMessage);
  }
  return false;
}

void CWPlaceholderCore::Paint(CWDrawSurface& surface, const CJRect& client, bool) {
  const bool plot = GetEntry().toolbarKind != PLOT_TOOLBAR_NONE;
  surface.FillRect(client, plot ? CWColors::GetRGBColor(COLOR_BLACK) : kWindowBackgroundColor);
}
