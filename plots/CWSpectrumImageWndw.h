#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/CJRect.h"
#include "core/CJSnapshot.h"
#include "plots/CWPlot2DValueReadout.h"
#include "plots/CWPlotToolTarget.h"
#include "plots/CWPlotToolView.h"
#include "plots/CWWindowCore.h"

class CJCArrayTD;
class QPicture;

// What tells the two image windows apart in the part they share.
struct CWSpectrumImageKind {
  const char* className;  // names the window's handlers on trails ("<className>::OnSize")
  // Commands of the popup menu that both windows have, by the window's own ids.
  int copyImageCommand;
  int gridOnCommand;
  int screenSchemeCommand;
  int paperSchemeCommand;
  int showHideToolbarCommand;
  CJRect rbwTextRect;  // the lowest text left of the image, for the exported picture's height
};

// One button of an image window's toolbar.
struct CWSpectrumImageButton {
  int id;  // 0: separator
  const char* tooltip;
};

// The part that the spectrogram and persistence windows share: the block they keep, the grid and
// colour schemes with their menu commands and checks, the toolbar's state, the read-out and drag of
// the mouse tools over the image, the picture on the screen, in image files and on paper, and
// computing again with a failure reported under the handler that asked. Mouse points are those of
// the drawing surface, the client area right of the widget's toolbar.
class CWSpectrumImageWndw : public CWWindowCore, public CWPlotToolTarget {
 public:
  // Keeps the block, shared with its sender and never written. Code 3 without a block.
  void SetInputData(CJSnapshot<CJCArrayTD> block);
  // The whole picture of the window without its background.
  virtual void DrawAll(CWDrawSurface& surface) = 0;
  void ShowToolbar(bool show) override;

  // ---- Mouse (surface coordinates) --------------------------------------------------------------------
  void OnMouseDown(CWPoint point) override;
  void OnMouseMove(CWPoint point) override;
  void OnMouseUp(CWPoint point) override;
  // The toolbar, the cursor's rule and the overlays, as the widget shows them.
  [[nodiscard]] CWPlotToolView ToolView() const;

  // ---- State ------------------------------------------------------------------------------------------
  [[nodiscard]] const CJRect& GetImageRect() const { return imageRect_; }
  [[nodiscard]] bool IsGridOn() const { return gridOn_; }
  // Width and height of the saved and printed picture: to the frequency labels' right edge and to
  // the lower of their bottom and the RBW text's, plus 1.
  [[nodiscard]] int GetExportWidth() const;
  [[nodiscard]] int GetExportHeight() const;
  // The picture that "Print Image..." prints: the export size, in paper colours.
  [[nodiscard]] QPicture RecordPrintPicture();

 protected:
  CWSpectrumImageWndw(const WindowTableEntry& entry, CWWindowViewPort& viewPort, const CWSpectrumImageKind& kind);

  // The window's own computation from the block kept (and its image drawn).
  virtual void Recompute() = 0;
  // The toolbar's buttons with the current tool's checked.
  [[nodiscard]] virtual std::vector<CWToolButton> ToolbarButtons() const = 0;
  // The current tool: location for the read-out tool, else the zoom it drags.
  [[nodiscard]] virtual PLOT_TOOL_MODE ToolMode() const = 0;
  // Whether the image holds a result the tools can work on.
  [[nodiscard]] virtual bool HasToolResult() const = 0;
  // The read-out of the value tool at an image point.
  [[nodiscard]] virtual CWPlot2DValueReadout ReadoutAt(CWPoint point) const = 0;
  // A zoom drag of mode ended at the release point (which may lie outside the image).
  virtual void OnZoomReleased(PLOT_TOOL_MODE mode, CWPoint release) = 0;
  // A popup or toolbar command that only this window has.
  virtual void OnWindowCommand(int id) = 0;

  // Recompute; a failure is reported under the handler's name and leaves the image.
  void TryRecompute(const std::string& handler);
  // The same, then the window is shown again.
  void RecomputeAndShow(const std::string& handler);
  // "<className>::<handler>".
  [[nodiscard]] std::string HandlerName(const char* handler) const;
  [[nodiscard]] const CJCArrayTD* GetBlock() const { return block_.get(); }
  [[nodiscard]] int TextColor() const;
  [[nodiscard]] CWPoint GetDragStart() const { return dragStart_; }
  // The last point inside the image that the drag reached.
  [[nodiscard]] CWPoint GetDragLast() const { return dragLast_; }
  void PublishToolState();
  // The buttons of a toolbar table with checkedId checked.
  [[nodiscard]] static std::vector<CWToolButton> MakeToolbar(std::span<const CWSpectrumImageButton> table, int checkedId);

  void Paint(CWDrawSurface& surface, const CJRect& client, bool printing) override;
  [[nodiscard]] QImage RenderExportImage() override;
  [[nodiscard]] std::vector<int> CheckedCommands() const override;
  void OnCommand(int id) override;

  // Where the image and the frequency labels below it lie, set when the image size changes.
  void SetImageLayout(const CJRect& image, const CJRect& freqLabels);
  [[nodiscard]] const CJRect& GetFreqLabelRect() const { return freqLabelRect_; }

 private:
  [[nodiscard]] int BackgroundColor() const;

  const CWSpectrumImageKind& kind_;
  CJRect imageRect_;
  CJRect freqLabelRect_;
  bool gridOn_ = true;
  bool screenColors_ = true;
  CJSnapshot<CJCArrayTD> block_;
  std::optional<PLOT_TOOL_MODE> dragMode_;  // while a zoom drag runs
  CWPoint dragStart_;
  CWPoint dragLast_;
  CJRect dragBand_;
  std::optional<CWPlot2DValueReadout> readout_;
  CJRect readoutBox_;
};
