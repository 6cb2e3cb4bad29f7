/*
 * Connects a plot core, which runs on the window's thread, with the Qt widgets on the GUI thread.
 * ShowView takes the tool snapshot out of a published view and brings the toolbar, overlays and
 * cursor in line with it; the painting and cursor code read that same snapshot. Input goes the
 * other way: eventFilter and the dialog flows pack it into closures that PostToTool and
 * PostToTarget run on the window's thread. The GUI side does not touch the core directly, so a
 * click or drag becomes visible when the core publishes its next view.
 */
#include "app/windows/CWPlot2DToolWidget.h"

#include <QAction>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolBar>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "app/dialogs/CWPlot2DLimitsDlg.h"
#include "app/forms/CJAxesLimitsForm.h"
#include "app/forms/CJFileChooser.h"
#include "app/windows/CWFrameView.h"
#include "app/windows/CWPlotToolIcons.h"
#include "core/CJError.h"
#include "core/ReportError.h"
#include "plots/CWColors.h"
#include "plots/CWPainterSurface.h"
#include "plots/CWPlot2DToolWndw.h"

namespace {

constexpr int kPlotToolButtonSize = 24;
// The zoom band's border, drawn inverted so that it shows on any colour and goes with the next frame.
constexpr int kPlotBandBorder = 2;
constexpr const char* kFormattedDataFileName = "data.txt";

// The form of the axes-limits dialog for a toolbar kind: kinds 0 and 1 set both axes, 2 and 3 the
// vertical one; kinds 1 and 3 give the y axis by its top and step.
std::unique_ptr<CJAxesLimitsForm> MakeAxesLimitsForm(const CJAxesLimits& limits, PLOT_TOOLBAR_KIND kind) {
  // The two flags are independent: PLOT_TOOLBAR_Y_PER_DIV, for example, gives withX false and the
  // MaxPerDiv mode.
  const bool withX = kind == PLOT_TOOLBAR_XY_MIN_MAX || kind == PLOT_TOOLBAR_XY_PER_DIV;
  const bool perDivision = kind == PLOT_TOOLBAR_XY_PER_DIV || kind == PLOT_TOOLBAR_Y_PER_DIV;
  return std::make_unique<CJAxesLimitsForm>(
      limits, withX, perDivision ? CJAxesLimitsForm::YMode::MaxPerDiv : CJAxesLimitsForm::YMode::MaxMin);
}

// XOR with white flips each colour channel, so a channel of 200 becomes 55 and black becomes
// white. A pixel painted twice returns to its old colour, which is why the parts of the border
// must not overlap.
void InvertBandBorder(QPainter& painter, const CJRect& band) {
  const QRect outer(band.left, band.top, band.Width(), band.Height());
  const int b = kPlotBandBorder;
  painter.save();
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  // With a border of 2, a band up to 4 pixels wide or high has no interior left. It is filled
  // whole, because separate strips would overlap and cancel out, or get a negative height.
  if (outer.width() <= 2 * b || outer.height() <= 2 * b) {
    painter.fillRect(outer, Qt::white);
  } else {
    // The side strips start b below the top and are 2 * b shorter, so each corner is inverted
    // once. QRect::bottom() is top + height - 1, hence the + 1: with top 10 and height 20 it is
    // 29, and the lower strip covers rows 28 and 29.
    painter.fillRect(outer.left(), outer.top(), outer.width(), b, Qt::white);
    painter.fillRect(outer.left(), outer.bottom() - b + 1, outer.width(), b, Qt::white);
    painter.fillRect(outer.left(), outer.top() + b, b, outer.height() - 2 * b, Qt::white);
    painter.fillRect(outer.right() - b + 1, outer.top() + b, b, outer.height() - 2 * b, Qt::white);
  }
  // Ends the XOR mode; the read-out box painted next needs normal drawing.
  painter.restore();
}

}  // namespace

// The flows set here are defaults that a derived constructor, running later, can replace.
// ApplyView comes last, when the toolbar and overlay exist; a virtual call made in the base
// constructor could not have reached this class's ShowView.
CWPlot2DToolWidget::CWPlot2DToolWidget(CWWindowThread& thread, QMdiArea& area)
    : CWWindowWidget(thread, area), toolBar_(new QToolBar(this)) {
  toolBar_->setOrientation(Qt::Vertical);
  toolBar_->setIconSize(QSize(kPlotToolButtonSize, kPlotToolButtonSize));
  toolBar_->setMovable(false);
  toolBar_->setFloatable(false);
  toolBar_->hide();
  ClientLayout().insertWidget(0, toolBar_);
  CWFrameView& view = GetFrameView();
  // Without tracking, Qt reports moves only while a button is held, and the cursor would not
  // follow the tools on hovering. The click focus lets the view receive the arrow keys.
  view.setMouseTracking(true);
  view.setFocusPolicy(Qt::ClickFocus);
  view.SetOverlay([this](QPainter& painter) { PaintOverlays(painter); });
  SetCommandFlow(PLOT_CMD_PRINT_IMAGE, [this] { PrintImage(); });
  SetCommandFlow(PLOT_CMD_SAVE_FORMATTED_DATA, [this] { SaveFormattedData(); });
  SetCommandFlow(PLOT_CMD_AXES_LIMITS, [this] { EditAxesLimits(); });
  ApplyView();
}

// The event is moved into the posted closure because it runs later, after this call may have
// returned. Whatever it captures must therefore stay valid by itself; the callers here capture by
// value.
void CWPlot2DToolWidget::PostToTool(std::function<void(CWPlot2DToolWndw&)> event) {
  GetThread().PostToCore([event = std::move(event)](CWWindowCore& core) {
    if (auto* tool = dynamic_cast<CWPlot2DToolWndw*>(&core)) event(*tool);
  });
}

// Casts to the mouse interface and not to CWPlot2DToolWndw, so a core of another class can serve
// the mouse tools as well.
void CWPlot2DToolWidget::PostToTarget(std::function<void(CWPlotToolTarget&)> event) {
  GetThread().PostToCore([event = std::move(event)](CWWindowCore& core) {
    if (auto* target = dynamic_cast<CWPlotToolTarget*>(&core)) event(*target);
  });
}

void CWPlot2DToolWidget::SaveFormattedData() {
  const CJFileChooserRequest request{{}, {}, kFormattedDataFileName, 0};
  const std::optional<std::string> chosen = FileChooser().ChooseFileToSave(request);
  if (!chosen) return;
  const std::filesystem::path fileName(*chosen);
  PostToTool([fileName](CWPlot2DToolWndw& tool) { tool.SaveFormattedData(fileName); });
}

void CWPlot2DToolWidget::EditAxesLimits() {
  // The first function runs on the window's thread and the second on the GUI thread. The empty
  // optional carries "not an x-y plot core" across, and then no dialog opens.
  AskCore<std::optional<CJAxesLimits>>(
      [](CWWindowCore& core) -> std::optional<CJAxesLimits> {
        auto* tool = dynamic_cast<CWPlot2DToolWndw*>(&core);
        if (tool == nullptr) return std::nullopt;
        return tool->GetAxesLimits();
      },
      [this](std::optional<CJAxesLimits> limits) {
        if (!limits) return;
        CWPlot2DLimitsDlg dialog(MakeAxesLimitsForm(*limits, GetThread().GetEntry().toolbarKind), this);
        if (dialog.exec() != QDialog::Accepted) return;
        PostToTool([answer = dialog.Result()](CWPlot2DToolWndw& tool) { tool.SetAxesLimits(answer); });
      });
}

void CWPlot2DToolWidget::ShowView(const CWWindowView& view) {
  // ShowView also runs for views whose tool part is unchanged; these leave the toolbar and cursor
  // alone.
  if (view.tool == tool_) return;
  tool_ = view.tool;
  // The old buttons stay in the hidden toolbar. PaintOverlays and ShowCursor check tool_
  // themselves and do nothing while it is null.
  if (!tool_) {
    toolBar_->hide();
    return;
  }
  ShowButtons(tool_->buttons);
  toolBar_->setVisible(tool_->toolbarVisible);
  // The band and read-out are painted over the frame, so a change in them needs a repaint even
  // when no new frame has arrived.
  GetFrameView().update();
  ShowCursor();
}

// Only the id and tooltip decide about a rebuild. A change of enabled or checked keeps the
// existing actions and goes through ShowButtonStates alone.
void CWPlot2DToolWidget::ShowButtons(const std::vector<CWToolButton>& buttons) {
  const auto sameButton = [](const CWToolButton& a, const CWToolButton& b) {
    return a.id == b.id && a.tooltip == b.tooltip;
  };
  if (!std::ranges::equal(buttons, shownButtons_, sameButton)) {
    toolBar_->clear();
    actions_.clear();
    for (const CWToolButton& button : buttons) {
      if (button.id == 0) {
        toolBar_->addSeparator();
        // The null entry keeps actions_ at the same indexes as the button list: a button, a
        // separator and a button give action, null, action.
        actions_.push_back(nullptr);
        continue;
      }
      QAction* action = toolBar_->addAction(CWPlotToolIcons::Make(button.id), QString::fromStdString(button.tooltip));
      action->setToolTip(QString::fromStdString(button.tooltip));
      action->setCheckable(true);
      const int id = button.id;
      // The click's own toggle gives way to the check the core publishes after the command.
      connect(action, &QAction::triggered, this, [this, id] {
        RunCommand(id);
        if (tool_) ShowButtonStates(tool_->buttons);
      });
      actions_.push_back(action);
    }
  }
  shownButtons_ = buttons;
  ShowButtonStates(buttons);
}

// Pairs states with actions by index, stopping at the shorter list. setChecked does not emit
// triggered, so showing a state never runs the button's command.
void CWPlot2DToolWidget::ShowButtonStates(const std::vector<CWToolButton>& buttons) {
  for (std::size_t i = 0; i < std::min(buttons.size(), actions_.size()); ++i) {
    if (actions_[i] == nullptr) continue;
    actions_[i]->setEnabled(buttons[i].enabled);
    actions_[i]->setChecked(buttons[i].checked);
  }
}

void CWPlot2DToolWidget::PaintOverlays(QPainter& painter) const {
  if (!tool_) return;
  if (tool_->dragBand) InvertBandBorder(painter, *tool_->dragBand);
  if (!tool_->readout) return;
  const CJRect& box = tool_->readoutBox;
  // The read-out paints itself from (0, 0), so the origin is moved to the box's corner and put
  // back at the end.
  painter.save();
  painter.translate(box.left, box.top);
  // An error of the read-out is reported here and must not leave the paint event; the outline is
  // still drawn and the painter restored.
  try {
    CWPainterSurface surface(painter);
    tool_->readout->Paint(surface, CJRect{0, 0, box.Width(), box.Height()});
  } catch (CJError& error) {
    ReportErrorWith(error, "CWPlot2DToolWidget::PaintOverlays");
  }
  painter.setPen(Qt::black);
  // An outline drawn with a one-pixel pen covers one pixel more than the given size, so a box 80
  // wide passes 79 and fills columns 0 to 79.
  painter.drawRect(0, 0, box.Width() - 1, box.Height() - 1);
  painter.restore();
}

// Runs on each mouse move, so it returns early when the cursor stays the same and no image has to
// be rendered.
void CWPlot2DToolWidget::ShowCursor() {
  if (!tool_) return;
  const CWPlotCursor cursor = tool_->CursorAt(lastMousePoint_);
  if (cursor == CWPlotCursor::Unchanged || cursor == shownCursor_) return;
  shownCursor_ = cursor;
  GetFrameView().setCursor(CWPlotToolIcons::Cursor(cursor));
}

// Forwards input without consuming it: the event still goes to the base filter, whose result is
// returned. Only the left button reaches the tools, and moves are posted only while it is held,
// though the cursor follows every move.
bool CWPlot2DToolWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &GetFrameView()) {
    // The second press of a double click is a press like any other for the tools.
    const QEvent::Type type =
        event->type() == QEvent::MouseButtonDblClick ? QEvent::MouseButtonPress : event->type();
    if (type == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      const CWPlotKey plotKey = key == Qt::Key_Left    ? CWPlotKey::LeftArrow
                                : key == Qt::Key_Right ? CWPlotKey::RightArrow
                                                       : CWPlotKey::Other;
      PostToTool([plotKey](CWPlot2DToolWndw& tool) { tool.OnKeyDown(plotKey); });
    }
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint at = mouse->position().toPoint();
      const CWPoint point{at.x(), at.y()};
      // For a move, button() is empty and the held buttons are in buttons(); for a press or
      // release, button() names the one that changed.
      if (type == QEvent::MouseMove) {
        lastMousePoint_ = point;
        ShowCursor();
        if ((mouse->buttons() & Qt::LeftButton) != 0) {
          PostToTarget([point](CWPlotToolTarget& tool) { tool.OnMouseMove(point); });
        }
      } else if (mouse->button() == Qt::LeftButton) {
        lastMousePoint_ = point;
        if (type == QEvent::MouseButtonPress) {
          PostToTarget([point](CWPlotToolTarget& tool) { tool.OnMouseDown(point); });
        } else {
          PostToTarget([point](CWPlotToolTarget& tool) { tool.OnMouseUp(point); });
        }
      }
    }
  }
  return CWWindowWidget::eventFilter(watched, event);
}
