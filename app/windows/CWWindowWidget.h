#pragma once

#include <QMdiSubWindow>

#include <atomic>
#include <cstdint>
#include <filesystem>

#include "core/CJRect.h"
#include "plots/CWImageExport.h"

class CJFileChooser;
class CWFrameView;
class CWWindowThread;
class QMdiArea;

// The thin widget of a plot or results window: a sub-window of the main window's one QMdiArea that
// shows what the window's core publishes (frame, visibility, placement) and forwards what the user
// does (moves, sizes, the close box, copy and save commands) to the core without waiting for it. The
// core owns every decision: the close box only asks it to hide, a move is kept in the parent area by
// the core. Window rectangles travel in the coordinates of the area's top-level window.
//
// Lives on the GUI thread; the thread object must outlive the widget.
class CWWindowWidget final : public QMdiSubWindow {
 public:
  // Adds the widget, hidden, to area and shows what the core has published so far.
  CWWindowWidget(CWWindowThread& thread, QMdiArea& area);
  ~CWWindowWidget() override;

  [[nodiscard]] CWWindowThread& GetThread() const { return thread_; }
  [[nodiscard]] CWFrameView& GetFrameView() const { return *view_; }
  // "Copy Image" and "Copy Text": the core hands the content back for the clipboard.
  void CopyImage();
  void CopyText();
  // The file dialogs of "Save Image..." (the main window gives the desktop's; tests their own). The
  // chooser must outlive the widget; without one the command does nothing.
  void SetFileChooser(CJFileChooser* chooser) { chooser_ = chooser; }
  // Does what choosing the popup-menu item with this id does; nothing for an id the menu lacks.
  void RunMenuItem(int id);
  // "Save Image..." under a name the user chose in the file dialog with the chosen format; a failure
  // is reported by the core.
  void SaveImage(const std::filesystem::path& chosen, CWImageFormat format);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The core's popup menu at a point of the client area, checked as the core published it.
  void ShowPopupMenu(const QPoint& at);
  // Asks for a file name and format, then has the core save.
  void ChooseAndSaveImage(const std::string& defaultFileName);
  // Shows the core's latest view; runs on the GUI thread.
  void ApplyView();
  void ForwardPlacement();
  // Main-window client coordinates less this offset are the area's.
  [[nodiscard]] QPoint AreaOrigin() const;

  CWWindowThread& thread_;
  QMdiArea& area_;
  CWFrameView* view_;
  CJFileChooser* chooser_ = nullptr;
  std::atomic<bool> viewQueued_{false};
  std::uint64_t placement_ = 0;
  bool placing_ = false;  // the core's own placement is being applied
};
