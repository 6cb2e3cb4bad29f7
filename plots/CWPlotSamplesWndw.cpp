/*
 * Holds one shared block of complex samples and redraws it in the chosen plot type, with a marker
 * locked to the sample grid. SetData only stores the block. DrawPlot records its time origin and
 * sample step, has the derived window fill the datasets through LoadPlot, then re-seats the marker
 * and repaints. The marker code works from that recorded grid and dataset 1, not from the held
 * block, so it follows what was last drawn. Commands found in the plot-type table change the type
 * and redraw; others go to the base window.
 */
#include "plots/CWPlotSamplesWndw.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/CJArrayMath.h"
#include "core/CJError.h"
#include "core/ReportError.h"

// The plot types are held as a span, so the caller's table must outlive the window. It needs at
// least one entry, because plotType_ starts at 0 and CheckedCommands indexes the table with it.
CWPlotSamplesWndw::CWPlotSamplesWndw(const WindowTableEntry& entry, CWWindowViewPort& viewPort,
                                     std::string_view className, std::span<const CWPlotTypeItem> plotTypes,
                                     const CWSaveDataItem& saveItem, std::vector<IQDataFileKind> fileKinds)
    : CWPlot2DToolWndw(entry, viewPort),
      className_(className),
      plotTypes_(plotTypes),
      saveItem_(saveItem),
      fileWriter_(std::move(fileKinds)) {}

std::string CWPlotSamplesWndw::Method(std::string_view name) const { return className_ + "::" + std::string(name); }

// ---- Data ---------------------------------------------------------------------------------------------

void CWPlotSamplesWndw::SetData(CJSnapshot<CJCArrayTD> block) {
  if (block && block->GetNumPoints() > 0) {
    block_ = std::move(block);
    return;
  }
  ClearPlot();
}

void CWPlotSamplesWndw::DrawPlot() {
  if (!block_) return;
  try {
    const CJCArrayTD& block = *block_;
    const double rateHz = block.GetSampleRate();
    gridOriginSec_ = block.GetTimeOrigin();
    // A rate of 1 MHz gives a step of 1e-6 s. A zero, negative or NaN rate gives step 0, which
    // MarkerCanStand refuses, so the marker code does not divide by it.
    gridStepSec_ = rateHz > 0.0 ? 1.0 / rateHz : 0.0;
    LoadPlot(block);
    logX = logY = false;
    // Needs both the new grid and the datasets LoadPlot filled, and must precede the repaint so
    // that the marker appears in its new place.
    SnapMarkerToData();
    Redraw();
  }
  CJ_RETHROW_WITH(Method("DrawPlot"))
}

void CWPlotSamplesWndw::ClearPlot() {
  // The block goes first, so it is gone even if clearing the datasets throws.
  block_.reset();
  try {
    ClearDatasets();
  }
  CJ_RETHROW_WITH(Method("ClearPlot"))
}

CWSampleGrid CWPlotSamplesWndw::SampleTimes(const CJCArrayTD& block) {
  const double rateHz = block.GetSampleRate();
  // Written as a negation so that a NaN rate is refused along with zero and negative ones.
  if (!(rateHz > 0.0)) throw CJError("Invalid sample rate.");
  return {block.GetTimeOrigin(), rateHz, static_cast<std::size_t>(block.GetNumPoints())};
}

std::span<float> CWPlotSamplesWndw::TimeDataset(const CJCArrayTD& block, int k) {
  return DatasetOverGrid(SampleTimes(block), k);
}

double CWPlotSamplesWndw::DatasetValue(int k, int index) const {
  // The generic lambda reads y in whatever element type the dataset stores. The index is not
  // checked here; callers keep it inside the dataset.
  return GetDataset(k).VisitValues([index](auto, auto y) { return static_cast<double>(y[static_cast<std::size_t>(index)]); });
}

// ---- Plot types -------------------------------------------------------------------------------------

void CWPlotSamplesWndw::SetPlotType(int type) {
  if (type < 0 || type >= static_cast<int>(plotTypes_.size()) || type == plotType_) return;
  // Stored before the hook runs, so an override of OnPlotTypeChanged already sees the new type.
  plotType_ = type;
  OnPlotTypeChanged();
  PublishMenu();
}

void CWPlotSamplesWndw::OnCommand(int command) {
  const auto chosen = std::ranges::find(plotTypes_, command, &CWPlotTypeItem::command);
  if (chosen == plotTypes_.end()) {
    CWPlot2DToolWndw::OnCommand(command);
    return;
  }
  const int type = static_cast<int>(chosen - plotTypes_.begin());
  // The checked type draws nothing and keeps the memory traces.
  if (type == plotType_) return;
  plotType_ = type;
  // Set before the drawing, so y limits chosen for the previous type do not carry over to the new
  // one.
  autoScaleY = true;
  OnPlotTypeChanged();
  DrawPlot();
}

std::vector<CWMenuItem> CWPlotSamplesWndw::PopupMenu() const {
  std::vector<CWMenuItem> items = CWPlot2DToolWndw::PopupMenu();
  const CWMenuItem save{saveItem_.command, std::string(saveItem_.text), CWMenuAction::Command, {}};
  const auto formatted = std::ranges::find(items, static_cast<int>(PLOT_CMD_SAVE_FORMATTED_DATA), &CWMenuItem::id);
  // If the base menu lacks the formatted-data item, the search yields the end and the save item is
  // appended instead.
  items.insert(formatted, save);
  items.push_back(CWMenuItem{0, {}, CWMenuAction::Separator, {}});
  for (const CWPlotTypeItem& item : plotTypes_) {
    items.push_back(CWMenuItem{item.command, PlotTypeText(item), CWMenuAction::Command, {}});
  }
  return items;
}

std::vector<int> CWPlotSamplesWndw::CheckedCommands() const {
  std::vector<int> checked = CWPlot2DToolWndw::CheckedCommands();
  checked.push_back(plotTypes_[static_cast<std::size_t>(plotType_)].command);
  return checked;
}

// ---- Marker -----------------------------------------------------------------------------------------

bool CWPlotSamplesWndw::MarkerCanStand() const {
  return MarkerFitsPlot() && gridStepSec_ > 0.0 && GetDataset(1).GetNumPoints() > 0;
}

void CWPlotSamplesWndw::SnapMarkerToData() {
  if (!markerOn) return;
  if (!MarkerCanStand()) {
    markerOn = false;
    return;
  }
  // std::round takes halves away from zero.
  const double index = std::round((markerX - gridOriginSec_) / gridStepSec_);
  // With origin 0, step 1 us and a marker at 2.6 us the index is 3: kept with four points,
  // switched off with three. The negated test also catches NaN before the cast to int.
  if (!(index >= 0.0 && index < GetDataset(1).GetNumPoints())) {
    markerOn = false;
    return;
  }
  PlaceMarker(static_cast<int>(index));
}

bool CWPlotSamplesWndw::OnKeyDown(CWPlotKey key) {
  if (!markerOn) return false;
  if (key == CWPlotKey::Other || !MarkerCanStand()) return true;
  const double position = std::round((markerX - gridOriginSec_) / gridStepSec_);
  if (std::isnan(position)) return true;
  const double last = GetDataset(1).GetNumPoints() - 1;
  const double step = key == CWPlotKey::LeftArrow ? -1.0 : 1.0;
  // With 100 samples, a right arrow at index 99 gives 100 and is clamped back to 99.
  // MarkerCanStand has ensured at least one point, so the upper bound is not below the lower one.
  const double index = std::clamp(position + step, 0.0, last);
  PlaceMarker(static_cast<int>(index));
  Redraw();
  return true;
}

void CWPlotSamplesWndw::PlaceMarker(int index) {
  // Computed from the index rather than by adding a step to the old position, so repeated key
  // presses do not accumulate rounding error.
  markerX = gridOriginSec_ + index * gridStepSec_;
  ReadMarkerAt(index);
}

void CWPlotSamplesWndw::ReadMarkerAt(int index) {
  markerComplex = false;
  markerY = DatasetValue(1, index);
}

// ---- Saving -----------------------------------------------------------------------------------------

void CWPlotSamplesWndw::WriteHeldBlock(const std::string& name) const {
  if (!hasData || !block_) return;
  fileWriter_.Write(*block_, name);
}

void CWPlotSamplesWndw::SaveChosenFile(const std::string& name) {
  try {
    SaveToFile(name);
  } catch (const CJError& error) {
    // The failure ends here as a report; exceptions of unrelated types still reach the caller.
    ReportError(error);
  }
}
