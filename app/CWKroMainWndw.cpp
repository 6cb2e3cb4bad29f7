/*
 * Puts the widgets around the frame core: menus, toolbar, status bar and the area that holds the
 * plot windows. Commands and posted messages go to the core, and afterwards ShowCoreState copies
 * its state back into the panes and buttons, so the widgets hold no selection of their own. What
 * needs a widget, such as closing, help, arranging and image export, is handled here. The window
 * also serves the core as its placement, giving and taking the rectangle that the settings keep.
 * Closing never destroys the window directly but hands over to the shut-down callback.
 */
#include "app/CWKroMainWndw.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "app/CJScreenAreas.h"
#include "app/CWKroFrameCore.h"
#include "app/CWToolbarIcons.h"
#include "app/MainFrameCommands.h"
#include "app/dialogs/CWFileChooser.h"
#include "app/dialogs/CWKroAboutDlg.h"
#include "app/windows/CWClipboardWriter.h"
#include "app/windows/CWImageSaveRequest.h"
#include "core/CJError.h"
#include "core/CJRect.h"
#include "core/ReportError.h"
#include "core/ThreadMessages.h"
#include "plots/CWImageExport.h"
#include "plots/CWWindowViewPort.h"

namespace {

constexpr int kToolBarIconSize = 24;

// Right and bottom are exclusive here, whereas QRect::right() is one less: left 10 with width 800
// gives right 810, not 809.
CJRect ToCJRect(const QRect& r) { return CJRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

}  // namespace

CWKroMainWndw::CWKroMainWndw(CWKroFrameCore& core, std::function<void()> shutDown)
    : core_(core),
      shutDown_(std::move(shutDown)),
      area_(new QMdiArea(this)),
      ownChooser_(std::make_unique<CWFileChooser>(nullptr)),
      chooser_(ownChooser_.get()),
      helpDocuments_(QCoreApplication::applicationDirPath().toStdString(), [](const std::filesystem::path& file) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string())));
      }) {
  setWindowTitle(kTitle);
  setWindowIcon(CWToolbarIcons::MakeAppIcon());
  setGeometry(10, 50, 800, 800);
  area_->setBackground(Qt::white);
  area_->installEventFilter(this);
  setCentralWidget(area_);
  CreateMenus();
  CreateToolBar();
  CreateStatusBar();
  // Needs the status labels and actions to exist, so it follows the three Create calls.
  ShowCoreState();
  // The core keeps this plain pointer until the destructor clears it, so the core must outlive the
  // window.
  core_.SetPlacement(this);
  auto* chainCheck = new QTimer(this);
  connect(chainCheck, &QTimer::timeout, this, [this] { core_.OnTimer(); });
  chainCheck->start(kChainCheckIntervalMs);
}

// BeginSave and BeginRecall skip the window's place when the pointer is null, so a late settings
// command doesn't reach a destroyed window.
CWKroMainWndw::~CWKroMainWndw() { core_.SetPlacement(nullptr); }

// Geometry without the frame, matching the setGeometry call in MoveTo; with frameGeometry the
// window would shift by its frame at each save and recall.
CJRect CWKroMainWndw::GetRect() const { return ToCJRect(geometry()); }

std::optional<CJRect> CWKroMainWndw::AvailableAreaFor(const CJRect& rect) const {
  std::vector<CJScreenAreas::Screen> screens;
  for (const QScreen* screen : QGuiApplication::screens()) {
    screens.push_back({ToCJRect(screen->geometry()), ToCJRect(screen->availableGeometry())});
  }
  // The frame widths are the differences between the outer and inner rectangles: outer left 8 and
  // inner left 10 give 2. An empty answer from this method makes the core leave the window where
  // it is.
  const QRect outer = frameGeometry();
  const QRect inner = geometry();
  const CJScreenAreas::Frame frame{inner.left() - outer.left(), inner.top() - outer.top(),
                                   outer.right() - inner.right(), outer.bottom() - inner.bottom()};
  return CJScreenAreas(std::move(screens), frame).AreaFor(rect);
}

void CWKroMainWndw::MoveTo(const CJRect& rect) { setGeometry(rect.left, rect.top, rect.Width(), rect.Height()); }

QAction* CWKroMainWndw::MakeAction(const std::string& text, int id) {
  auto* action = new QAction(QString::fromStdString(text), this);
  action->setData(id);
  // Connected to triggered, which setChecked does not emit, so ShowCoreState can update the
  // buttons without issuing commands.
  connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
  actions_.emplace(id, action);
  return action;
}

void CWKroMainWndw::CreateMenus() {
  for (const MainFrameMenu& menu : MainFrameMenus()) {
    QMenu* bar = menuBar()->addMenu(QString::fromStdString(std::string(menu.title)));
    for (const MainFrameItem& item : menu.items) {
      // An id of 0 marks a separator, here and in the toolbar rows.
      if (item.id == 0) {
        bar->addSeparator();
      } else {
        bar->addAction(MakeAction(std::string(item.text), item.id));
      }
    }
  }
}

void CWKroMainWndw::CreateToolBar() {
  toolBar_ = new QToolBar("Toolbar", this);
  toolBar_->setObjectName("MainToolBar");
  toolBar_->setIconSize(QSize(kToolBarIconSize, kToolBarIconSize));
  toolBar_->setAllowedAreas(Qt::TopToolBarArea);
  toolBar_->setFloatable(true);
  toolBar_->setMovable(true);
  for (const MainFrameItem& item : MainFrameToolbar()) {
    if (item.id == 0) {
      toolBar_->addSeparator();
      continue;
    }
    QAction* action = MakeAction(std::string(item.text), item.id);
    action->setIcon(CWToolbarIcons::Make(item.id));
    action->setToolTip(QString::fromStdString(std::string(item.text)));
    // Start, Stop and Arrange act once and have no state to show. The other buttons are checkable,
    // and ShowCoreState sets them from the core's IsChecked.
    action->setCheckable(item.id != ID_START && item.id != ID_STOP && item.id != ID_TOOLBAR_ARRANGE_WINDOWS);
    toolBar_->addAction(action);
  }
  addToolBar(Qt::TopToolBarArea, toolBar_);
}

void CWKroMainWndw::CreateStatusBar() {
  for (std::size_t pane = 0; pane < statusPanes_.size(); ++pane) {
    auto* label = new QLabel(" ", this);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Panes with a listed width are fixed; those after them get stretch 1 and share the rest of
    // the bar.
    if (pane < kStatusPaneWidths.size()) {
      label->setFixedWidth(kStatusPaneWidths[pane]);
      statusBar()->addWidget(label);
    } else {
      statusBar()->addWidget(label, 1);
    }
    statusPanes_[pane] = label;
  }
}

void CWKroMainWndw::OnCommand(int id) {
  // The core is asked first; only a command it declines reaches the switch.
  if (!core_.OnCommand(id)) {
    switch (id) {
      case ID_EXIT:
        close();
        break;
      case ID_HELP_REMOTE_CONTROL:
        helpDocuments_.Open(kRemoteControlHelp);
        break;
      case ID_HELP_ACE_CONNECTION:
        helpDocuments_.Open(kACEConnectionHelp);
        break;
      case ID_HELP_ABOUT:
        ShowAbout();
        break;
      case ID_WINDOWS_ARRANGE_WINDOWS:
      case ID_TOOLBAR_ARRANGE_WINDOWS:
        ArrangeWindows();
        break;
      case ID_WINDOWS_COPY_IMAGE:
        CopyWindowImage();
        break;
      case ID_WINDOWS_SAVE_IMAGE:
        SaveWindowImage();
        break;
      default:
        break;
    }
  }
  // A click toggles a checkable button by itself, so this must run after every command. A newly
  // chosen input, for example, springs back until the engine reports the selection.
  ShowCoreState();
}

void CWKroMainWndw::OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  // Handled here because arranging needs the free area, which the core does not measure. The timer
  // is bound to this window, so a pending call is dropped if the window is destroyed first.
  if (message == WM_ARRANGE_WINDOWS) {
    // A timer instead of a sleep: the window keeps handling messages while it waits.
    QTimer::singleShot(kArrangeDelayMs, this, [this] { ArrangeWindows(); });
    return;
  }
  core_.OnMessage(message, wParam, lParam);
  ShowCoreState();
}

void CWKroMainWndw::OnStatusText(const std::string& text, int pane) {
  core_.OnStatusText(text, pane);
  ShowCoreState();
}

void CWKroMainWndw::ShowCoreState() {
  for (std::size_t pane = 0; pane < statusPanes_.size(); ++pane) {
    // GetStatusText throws for a pane the core doesn't have, so there must be no more labels than
    // core panes.
    statusPanes_[pane]->setText(QString::fromStdString(core_.GetStatusText(static_cast<int>(pane))));
  }
  for (const auto& [id, action] : actions_) {
    // Menu actions are never made checkable, so only toolbar buttons change here.
    if (action->isCheckable()) action->setChecked(core_.IsChecked(id));
  }
}

void CWKroMainWndw::closeEvent(QCloseEvent* event) {
  // The window goes only with the shut-down, which asks every thread to end first.
  event->ignore();
  // The callback is emptied before it runs, so a second close request during the shut-down does
  // nothing. The callable itself lives on in the temporary until the call returns.
  if (shutDown_) std::exchange(shutDown_, nullptr)();
}

bool CWKroMainWndw::eventFilter(QObject* watched, QEvent* event) {
  // Watches the area rather than the window, because docking or floating the toolbar changes the
  // free area without resizing the window.
  if (watched == area_ && event->type() == QEvent::Resize) {
    // The windows are kept inside the free area, in the coordinates of their rectangles.
    core_.OnSizeChanged(GetFreeArea());
  }
  return QMainWindow::eventFilter(watched, event);
}

void CWKroMainWndw::ShowAbout() {
  CWKroAboutDlg about(this);
  about.exec();
}

CJRect CWKroMainWndw::GetFreeArea() const {
  // The area's contents are its viewport (no frame, no scroll bars) but, unlike the viewport, already
  // have their new size while the area's resize is being handled.
  const QRect free = area_->contentsRect().translated(area_->mapTo(this, QPoint(0, 0)));
  // An 800 by 700 area placed at (0, 60) in the main window gives {0, 60, 800, 760}.
  return CJRect{free.left(), free.top(), free.left() + free.width(), free.top() + free.height()};
}

QImage CWKroMainWndw::GrabFreeArea() const {
  QWidget* viewport = area_->viewport();
  QImage image(viewport->size(), QImage::Format_RGB32);
  // A new QImage is uninitialized, so it is filled before the grabbed viewport is drawn over it.
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.drawPixmap(0, 0, viewport->grab());
  return image;
}

void CWKroMainWndw::ArrangeWindows() { core_.ArrangeWindows(GetFreeArea()); }

void CWKroMainWndw::CopyWindowImage() {
  CWClipboardContent content;
  content.image = GrabFreeArea();
  auto picture = std::make_unique<QPicture>();
  {
    // The inner scope ends the painter, which completes the recording, before the picture is moved
    // away.
    QPainter painter(picture.get());
    painter.drawImage(0, 0, content.image);
  }
  content.picture = MakeSnapshot(std::move(picture));
  CWClipboardWriter::Put(content);
}

void CWKroMainWndw::SaveWindowImage() {
  // The file is chosen before the grab, so the image shows the windows as they are once the dialog
  // has closed; a cancel saves nothing.
  const std::optional<CJChosenFile> chosen =
      chooser_->ChooseFileToSaveWithFilter(CWImageSaveRequest::Make(kWindowImageFileName, CWImageFormat::Png));
  if (!chosen) return;
  try {
    // The format follows the filter picked in the dialog, not the path's extension.
    CWImageExport::Save(GrabFreeArea(), chosen->path, CWImageSaveRequest::FormatOfFilter(chosen->filterIndex));
  } catch (const CJError& error) {
    ReportErrorWith(error, "CWKroMainWndw::DoMenuWindowsSaveWindowImage");
  }
}
