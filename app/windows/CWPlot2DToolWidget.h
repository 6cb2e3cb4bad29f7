#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "app/windows/CWWindowWidget.h"
#include "core/CJSnapshot.h"
#include "plots/CWDrawSurface.h"
#include "plots/CWPlotToolView.h"

class CWPlot2DToolWndw;
class CWPlotToolTarget;
class QAction;
class QPainter;
class QToolBar;

// The widget of an x-y plot window (toolbar kinds 0 to 3): the window widget with the core's toolbar
// docked on the left, the tools' cursors, the zoom band and the read-out box painted over the frame,
// the mouse and keys forwarded to the core (image coordinates; CWPlotKey), and the flows that need the
// GUI first: "Print Image...", "Save Formatted Data..." ("data.txt") and "Axes Limits...". Everything
// it shows comes from the core's published CWPlotToolView; until a core publishes one (a window whose
// core is not an x-y plot yet) it is a plain window widget. The spectrogram window's widget builds on
// it: its core publishes a tool view and serves the mouse tools too.
//
// A window with items of its own adds them in its core (see CWPlot2DToolWndw); an item that needs a
// dialog first gets its flow with SetCommandFlow, which also replaces one of the flows above, in a
// widget derived from this one for the window.
class CWPlot2DToolWidget : public CWWindowWidget {
 public:
  CWPlot2DToolWidget(CWWindowThread& thread, QMdiArea& area);

  [[nodiscard]] QToolBar& GetToolBar() const { return *toolBar_; }
  // The core's tool view that the widget shows now; null before the core published one.
  [[nodiscard]] const CJSnapshot<CWPlotToolView>& GetShownTool() const { return tool_; }
  // Runs event on the window's thread with its x-y plot core; nothing for a core of another kind.
  void PostToTool(std::function<void(CWPlot2DToolWndw&)> event);
  // Runs event on the window's thread with its core's mouse tools; nothing for a core without them.
  void PostToTarget(std::function<void(CWPlotToolTarget&)> event);
  // "Save Formatted Data...": a file dialog offering "data.txt", then the core writes the file.
  void SaveFormattedData();
  // "Axes Limits...": the core's limits in the dialog of its toolbar kind; an accepted answer goes
  // back to the core.
  void EditAxesLimits();

 protected:
  // Runs event on the window's thread with its core when that is a Core; nothing otherwise.
  template <typename Core>
  void PostToCoreOf(std::function<void(Core&)> event) {
    GetThread().PostToCore([event = std::move(event)](CWWindowCore& core) {
      if (auto* typed = dynamic_cast<Core*>(&core)) event(*typed);
    });
  }
  // Runs ask on the window's thread with its core and use with the answer on the GUI thread; nothing
  // when the core is no Core.
  template <typename Core, typename T>
  void AskCoreOf(std::function<T(Core&)> ask, std::function<void(T)> use) {
    AskCore<std::optional<T>>(
        [ask = std::move(ask)](CWWindowCore& core) -> std::optional<T> {
          auto* typed = dynamic_cast<Core*>(&core);
          if (typed == nullptr) return std::nullopt;
          return ask(*typed);
        },
        [use = std::move(use)](std::optional<T> answer) {
          if (answer) use(std::move(*answer));
        });
  }
  void ShowView(const CWWindowView& view) override;
  // Mouse and keys over the frame go to the core (the arrow keys move a marker by one bin).
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Rebuilds the buttons when the core's list differs from the one shown, then sets their states.
  void ShowButtons(const std::vector<CWToolButton>& buttons);
  void ShowButtonStates(const std::vector<CWToolButton>& buttons);
  void PaintOverlays(QPainter& painter) const;
  // Shows the cursor of the tool under the last mouse point.
  void ShowCursor();

  QToolBar* toolBar_;
  std::vector<QAction*> actions_;  // one per button of the shown list, null for a separator
  std::vector<CWToolButton> shownButtons_;
  CJSnapshot<CWPlotToolView> tool_;
  CWPoint lastMousePoint_;
  CWPlotCursor shownCursor_ = CWPlotCursor::Arrow;
};
