#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJSnapshot.h"
#include "datafiles/CJIQDataFileWriter.h"
#include "plots/CWPlot2DToolWndw.h"
#include "plots/CWSampleGrid.h"

// One plot type of a window's popup menu: its command and its text.
struct CWPlotTypeItem {
  int command;
  std::string_view text;
};

// How a window's save item asks for a file: its command and text, the name and filters the dialog
// offers, and whether choosing a filter gives the name that filter's extension.
struct CWSaveDataItem {
  int command;
  std::string_view text;
  std::string_view defaultFileName;
  std::string_view fileFilter;  // "Name|*.a;*.b|Name 2|*.c||"
  bool renameByFilter;
};

// The base of the x-y windows that draw one held block of complex samples against time in one of
// a few plot types, with a marker that stands on the samples and a save of the block to an IQ data
// file (the waveform and correlation windows).
//
// The block is the sender's snapshot, kept and never copied; the values derived from it for drawing
// are kept from one drawing to the next while the size stays, over the block's sample times held as
// a grid, so that the window holds at most one copy of the block beside it. The marker stands on the sample grid
// of the block last drawn (time origin, 1 / sample rate).
class CWPlotSamplesWndw : public CWPlot2DToolWndw {
 public:
  // Keeps the block; does not draw. A null block or one without points (a receiver that processed
  // nothing) empties the window as ClearPlot does: it never shows an earlier block.
  void SetData(CJSnapshot<CJCArrayTD> block);
  // Draws the held block in the current plot type; nothing without one (the plot keeps its picture).
  void DrawPlot();
  // Forgets the block and draws the empty plot; the next DrawPlot draws nothing until a new block.
  void ClearPlot();
  // The plot type a settings recall gives: stored and checked, not drawn; a type the window does
  // not have is ignored.
  void SetPlotType(int type);
  [[nodiscard]] int GetPlotType() const { return plotType_; }
  [[nodiscard]] bool HoldsBlock() const { return block_ != nullptr; }
  // The save item with the name the user chose: a failure is reported.
  void SaveChosenFile(const std::string& name);
  [[nodiscard]] const CWSaveDataItem& GetSaveItem() const { return saveItem_; }

  void OnDrawMessage() override { DrawPlot(); }
  void OnClearMessage() override { ClearPlot(); }
  // Left and right move the marker one sample, stopping at the first and last.
  bool OnKeyDown(CWPlotKey key) override;

 protected:
  CWPlotSamplesWndw(const WindowTableEntry& entry, CWWindowViewPort& viewPort, std::string_view className,
                    std::span<const CWPlotTypeItem> plotTypes, const CWSaveDataItem& saveItem,
                    std::vector<IQDataFileKind> fileKinds);

  // The plot-type commands choose a type; the others go to the tool window.
  void OnCommand(int command) override;
  // The tool window's menu with the save item ahead of "Save Formatted Data..." and the plot types
  // after a separator.
  [[nodiscard]] std::vector<CWMenuItem> PopupMenu() const override;
  [[nodiscard]] std::vector<int> CheckedCommands() const override;
  [[nodiscard]] bool HasMarker() const override { return true; }
  // Moves the marker onto the nearest sample (halves away from zero); off outside the samples.
  void SnapMarkerToData() override;

  // Loads the datasets, axis types and notations of the current plot type from the block.
  virtual void LoadPlot(const CJCArrayTD& block) = 0;
  // The save under the window's own method: writes the held block, nothing while nothing is drawn.
  virtual void SaveToFile(const std::string& name) = 0;
  // A plot type differing from the current one was stored (by the menu or a recall).
  virtual void OnPlotTypeChanged() {}
  // Whether the marker can stand on samples in the current plot type.
  [[nodiscard]] virtual bool MarkerFitsPlot() const { return true; }
  // Sets the marker's y and read-out from the drawn datasets at sample index.
  virtual void ReadMarkerAt(int index);
  // The menu text of a plot type as the window shows it now.
  [[nodiscard]] virtual std::string PlotTypeText(const CWPlotTypeItem& item) const { return std::string(item.text); }

  // Writes the held block with the window's file kinds; nothing while nothing is drawn or held.
  void WriteHeldBlock(const std::string& name) const;
  // The time of every sample, as a grid rather than an array: "Invalid sample rate.".
  [[nodiscard]] static CWSampleGrid SampleTimes(const CJCArrayTD& block);
  // Dataset k drawn over the block's sample times; its values, for the caller to write.
  [[nodiscard]] std::span<float> TimeDataset(const CJCArrayTD& block, int k);
  // The value of dataset k at index.
  [[nodiscard]] double DatasetValue(int k, int index) const;
  [[nodiscard]] std::string Method(std::string_view name) const;

 private:
  // Places the marker on sample index (0 ... n - 1 of dataset 1).
  void PlaceMarker(int index);
  // Whether the marker has a grid and samples to stand on.
  [[nodiscard]] bool MarkerCanStand() const;

  std::string className_;
  std::span<const CWPlotTypeItem> plotTypes_;
  CWSaveDataItem saveItem_;
  CJIQDataFileWriter fileWriter_;
  CJSnapshot<CJCArrayTD> block_;
  int plotType_ = 0;
  double gridOriginSec_ = 0.0;
  double gridStepSec_ = 0.0;
};
