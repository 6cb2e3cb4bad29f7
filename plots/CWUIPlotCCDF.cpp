/*
 * Passes input blocks to the CCDF plot and carries its power range and y scale to and from the
 * settings. OnSetParam only stores the block; DrawAfterSet then computes the statistics before it
 * draws them.
 */
#include "plots/CWUIPlotCCDF.h"

#include <optional>

#include "core/CJError.h"
#include "core/CWGetSetData.h"
#include "plots/CWScaleKeys.h"

namespace {

// The saved values of the CCDF window, each present or not.
struct CCDFSavedValues {
  std::optional<bool> rangeAutomatic;
  std::optional<float> startdB;
  std::optional<float> stopdB;
  std::optional<float> incrementdB;
  CWScaleKeys y;

  // Save and recall both walk this list, which keeps their keys and order the same. A key added
  // here also has to be applied in RecallWindowValues to take effect.
  template <typename Visit>
  void VisitKeys(Visit&& visit) {
    visit("Power range auto", rangeAutomatic);
    visit("Power start", startdB);
    visit("Power stop", stopdB);
    visit("Power delta", incrementdB);
    y.VisitY(visit);
  }
};

}  // namespace

bool CWUIPlotCCDF::OnSetParam(CWGetSetData& request) {
  if (request.GetParamId() != SPGM_PARAM_DATA) throw CJError(kUnknownParameterMessage);
  CJSnapshot<CJCArrayTD> block;
  if (!KeepIfVisible(request, block)) return false;
  SetData(std::move(block));
  return true;
}

void CWUIPlotCCDF::DrawAfterSet() {
  ComputeCCDF();
  DrawPlot();
}

void CWUIPlotCCDF::SaveWindowValues(CJAppSettings& settings) {
  const CJCCDFPowerRange& range = GetPowerRange();
  CCDFSavedValues values{range.automatic, range.startdB, range.stopdB, range.incrementdB, CWScaleKeys::OfY(*this)};
  SaveKeys(settings, [&](auto visit) { values.VisitKeys(visit); });
}

void CWUIPlotCCDF::RecallWindowValues(CJAppSettings& settings) {
  CCDFSavedValues values;
  RecallKeys(settings, [&](auto visit) { values.VisitKeys(visit); });
  // Starting from the range in force keeps whatever was not saved: with start and stop but no
  // delta, all three stay, and the automatic flag is still taken.
  CJCCDFPowerRange range = GetPowerRange();
  if (values.startdB && values.stopdB && values.incrementdB) {
    range.startdB = *values.startdB;
    range.stopdB = *values.stopdB;
    range.incrementdB = *values.incrementdB;
  }
  if (values.rangeAutomatic) range.automatic = *values.rangeAutomatic;
  SetPowerRange(range);
  values.y.ApplyY(*this);
}
