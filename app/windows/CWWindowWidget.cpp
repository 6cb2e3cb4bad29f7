/*
 * Connects a sub-window on the GUI thread with a core that runs on a thread of its own. User
 * actions go out as calls posted to the core. What the core publishes comes back through the view
 * port, whose listener queues ApplyView to show the frame, placement, visibility, clipboard
 * content and answers. Since the core's own placements also raise move and resize events, placing_
 * and knownRect_ keep these from being sent back as the user's.
 */
#include "app/windows/CWWindowWidget.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

#include "app/dialogs/CWFileChooser.h"
#include "app/forms/CJFileChooser.h"
#include "app/windows/CWClipboardWriter.h"
#include "app/windows/CWImageSaveRequest.h"
#include "app/windows/CWFrameView.h"
#include "app/windows/PostToGuiThread.h"
#include "plots/CWPlotPrinter.h"
#include "plots/CWWindowCore.h"
#include "plots/CWWindowThread.h"

namespace {

// The desktop's print dialog, without page numbers and without a selection.
std::unique_ptr<QPrinter> ChooseDesktopPrinter(QWidget& parent) {
  // The dialog writes the user's choices into this printer, so the same object is returned ready
  // for use.
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  QPrintDialog dialog(printer.get(), &parent);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  if (dialog.exec() != QDialog::Accepted) return nullptr;
  return printer;
}

}  // namespace

CWWindowWidget::CWWindowWidget(CWWindowThread& thread, QMdiArea& area)
    : thread_(thread),
      area_(area),
      view_(new CWFrameView(
          [this](int width, int height) {
            thread_.PostToCore([width, height](CWWindowCore& core) { core.OnClientSized(width, height); });
          },
          this)),
      clientLayout_(nullptr),
      desktopChooser_(std::make_unique<CWFileChooser>(this)),
      printerChooser_(ChooseDesktopPrinter) {
  setWindowTitle(QString::fromUtf8(thread.GetEntry().title.data(), static_cast<int>(thread.GetEntry().title.size())));
  // The application icon, which the main window carries.
  setWindowIcon(area.window()->windowIcon());
  // Caption, system menu, maximise and close box; no minimise box.
  setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  // The widget must survive closing, since the core can show it again and CWWindowWidgetSet keeps
  // a plain pointer to it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  // The frame fills the client area; a derived widget may add its own parts beside it.
  auto* client = new QWidget(this);
  clientLayout_ = new QHBoxLayout(client);
  clientLayout_->setContentsMargins(0, 0, 0, 0);
  clientLayout_->setSpacing(0);
  view_->setParent(client);
  clientLayout_->addWidget(view_);
  setWidget(client);
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  // The frame view covers the client area and gets the mouse presses itself, so the sub-window
  // sees them only through this filter.
  view_->installEventFilter(this);
  connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { ShowPopupMenu(at); });
  area.addSubWindow(this);
  hide();
  // Called on the core's thread: one queued call shows every change that came before it runs.
  thread.GetViewPort().SetListener([this] {
    // If the core publishes three times before the GUI thread gets round to it, the first exchange
    // returns false and queues a call, and the other two return true and queue nothing.
    if (!viewQueued_.exchange(true)) PostToGuiThread(*this, [this] { ApplyView(); });
  });
  // Whatever was published before the listener was set queued no call, so it is shown here. In
  // this constructor ShowView is still the base's empty one.
  ApplyView();
}

// The listener captures this widget, while the port belongs to the thread object that outlives it.
CWWindowWidget::~CWWindowWidget() { thread_.GetViewPort().SetListener(nullptr); }

void CWWindowWidget::CopyImage() {
  thread_.PostToCore([](CWWindowCore& core) { core.CopyImage(); });
}

void CWWindowWidget::CopyText() {
  thread_.PostToCore([](CWWindowCore& core) { core.CopyText(); });
}

void CWWindowWidget::SaveImage(const std::filesystem::path& chosen, CWImageFormat format) {
  thread_.PostToCore([chosen, format](CWWindowCore& core) { core.SaveImage(chosen, format); });
}

void CWWindowWidget::ShowPopupMenu(const QPoint& at) {
  const CWWindowView view = thread_.GetViewPort().Latest();
  if (!view.menu) return;
  QMenu menu;
  for (const CWMenuItem& item : *view.menu) {
    if (item.action == CWMenuAction::Separator) {
      menu.addSeparator();
      continue;
    }
    QAction* action = menu.addAction(QString::fromStdString(item.text));
    const bool checked = std::ranges::find(view.checkedCommands, item.id) != view.checkedCommands.end();
    action->setCheckable(checked);
    action->setChecked(checked);
    const int id = item.id;
    // Only the id is kept. RunMenuItem looks it up in the view that is the latest at that time, as
    // the core may publish another menu while this one is open.
    connect(action, &QAction::triggered, this, [this, id] { RunMenuItem(id); });
  }
  menu.exec(view_->mapToGlobal(at));
}

void CWWindowWidget::RunMenuItem(int id) {
  const CWWindowView view = thread_.GetViewPort().Latest();
  if (!view.menu) return;
  const auto item = std::ranges::find(*view.menu, id, &CWMenuItem::id);
  if (item == view.menu->end()) return;
  switch (item->action) {
    case CWMenuAction::Command:
      RunCommand(id);
      break;
    case CWMenuAction::CopyImage:
      CopyImage();
      break;
    case CWMenuAction::SaveImage:
      ChooseAndSaveImage(item->defaultFileName);
      break;
    case CWMenuAction::CopyText:
      CopyText();
      break;
    case CWMenuAction::Separator:
      break;
  }
}

void CWWindowWidget::RunCommand(int id) {
  if (const auto flow = flows_.find(id); flow != flows_.end()) {
    flow->second();
    return;
  }
  thread_.PostToCore([id](CWWindowCore& core) { core.RunCommand(id); });
}

CJFileChooser& CWWindowWidget::FileChooser() const { return chooser_ != nullptr ? *chooser_ : *desktopChooser_; }

std::unique_ptr<QPrinter> CWWindowWidget::ChoosePrinter() { return printerChooser_(*this); }

void CWWindowWidget::PrintImage() {
  // The printer is shared because a std::function must be copyable, which a captured unique_ptr
  // would prevent. Asking for it first means that a cancelled dialog never troubles the core.
  std::shared_ptr<QPrinter> printer = ChoosePrinter();
  if (!printer) return;
  struct Drawing {
    QPicture picture;
    int width;
    int height;
  };
  AskCore<Drawing>(
      [](CWWindowCore& core) {
        // The picture and its size are read in one call on the core's thread, so they belong
        // together.
        return Drawing{core.PrintPicture(), core.GetImageWidth(), core.GetImageHeight()};
      },
      [printer](Drawing drawing) {
        printer->setDocName(CWPlotPrinter::kDocumentName);
        CWPlotPrinter::Print(*printer, drawing.picture, drawing.width, drawing.height);
      });
}

void CWWindowWidget::ChooseAndSaveImage(const std::string& defaultFileName, CWImageFormat offered) {
  const std::optional<CJChosenFile> chosen =
      FileChooser().ChooseFileToSaveWithFilter(CWImageSaveRequest::Make(defaultFileName, offered));
  if (!chosen) return;
  // The format comes from the filter selected in the dialog, not from the one offered or from the
  // file name.
  SaveImage(chosen->path, CWImageSaveRequest::FormatOfFilter(chosen->filterIndex));
}

void CWWindowWidget::ApplyView() {
  // Cleared before the view is read: a change published from here on queues another call. Cleared
  // after reading, a change in between would find the flag still set and stay unshown.
  viewQueued_ = false;
  const CWWindowView view = thread_.GetViewPort().Latest();
  view_->SetFrame(view.frame);
  // Only a new placement number moves the window, so a mere new frame does not pull it back from
  // where the user has dragged it.
  if (view.placement != placement_) {
    placement_ = view.placement;
    const QPoint origin = AreaOrigin();
    placing_ = true;
    // With the area's origin at (10, 60), a window rectangle starting at (110, 160) is placed at
    // (100, 100) in the area.
    setGeometry(view.windowRect.left - origin.x(), view.windowRect.top - origin.y(), view.windowRect.Width(),
                view.windowRect.Height());
    placing_ = false;
    knownRect_ = OuterRect();
  }
  // The two are equal just when the state is wrong: wanted visible but hidden (true, true), or
  // wanted hidden but shown (false, false).
  if (view.visible == isHidden()) setVisible(view.visible);
  if (std::optional<CWClipboardContent> content = thread_.GetViewPort().TakeClipboard()) {
    CWClipboardWriter::Put(*content);
  }
  ShowView(view);
  // Comes last, so that the new view is already on show if an answer opens a dialog.
  RunAnswers();
}

void CWWindowWidget::RunAnswers() {
  for (CWCoreAnswer& answer : thread_.GetViewPort().TakeAnswers()) {
    const auto use = answerUses_.find(answer.ticket);
    if (use == answerUses_.end()) continue;
    // The use leaves the map before it runs, because a dialog's event loop can enter ApplyView and
    // this method again.
    const std::function<void(std::any&)> run = std::move(use->second);
    answerUses_.erase(use);
    run(answer.value);  // may open a modal dialog, during which more answers can come
  }
}

bool CWWindowWidget::eventFilter(QObject* watched, QEvent* event) {
  // A click into the client brings the window to the top of the area.
  if (watched == view_ && event->type() == QEvent::MouseButtonPress && area_.activeSubWindow() != this) {
    area_.setActiveSubWindow(this);
  }
  return QMdiSubWindow::eventFilter(watched, event);
}

void CWWindowWidget::closeEvent(QCloseEvent* event) {
  // The base class is not called, so the window stays until the core publishes a view that is not
  // visible.
  event->ignore();
  thread_.PostToCore([](CWWindowCore& core) { core.OnCloseBox(); });
}

void CWWindowWidget::moveEvent(QMoveEvent* event) {
  QMdiSubWindow::moveEvent(event);
  ForwardPlacement();
}

void CWWindowWidget::resizeEvent(QResizeEvent* event) {
  QMdiSubWindow::resizeEvent(event);
  ForwardPlacement();
}

void CWWindowWidget::ForwardPlacement() {
  const CJRect rect = OuterRect();
  if (placing_ || rect == knownRect_) return;
  // Noted before posting, so when one drag of the left edge raises a move and a resize event with
  // the same rectangle, the second is dropped.
  knownRect_ = rect;
  thread_.PostToCore([rect](CWWindowCore& core) { core.OnUserPlaced(rect); });
}

CJRect CWWindowWidget::OuterRect() const {
  const QRect outer = geometry().translated(AreaOrigin());
  // Right and bottom lie one past the last pixel: left 100 and width 400 give 500, where
  // QRect::right() would give 499.
  return {outer.left(), outer.top(), outer.left() + outer.width(), outer.top() + outer.height()};
}

QPoint CWWindowWidget::AreaOrigin() const { return area_.viewport()->mapTo(area_.window(), QPoint(0, 0)); }
