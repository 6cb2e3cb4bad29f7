#pragma once

#include <QMainWindow>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/CJHelpDocuments.h"
#include "app/CWKroWindowPlacement.h"

class CJFileChooser;
class CWKroFrameCore;
class QAction;
class QImage;
class QLabel;
class QMdiArea;
class QToolBar;

// The main frame window: menus, the toolbar, the status bar and the white area that hosts the plot
// and results windows. Commands and posted messages go to the frame core; the widget shows the
// core's state after each. Closing the window (the close box or "Exit") runs shutDown instead. Its
// place on the desktop is the one the settings chain saves and recalls.
class CWKroMainWndw final : public QMainWindow, public CWKroWindowPlacement {
 public:
  static constexpr char kTitle[] = "Pelta Receiver Pro";
  // The widths of the status panes but the last, which takes the rest.
  static constexpr std::array<int, 4> kStatusPaneWidths{150, 150, 300, 500};

  // How long a posted "arrange" waits, so that windows just shown have drawn before they move.
  static constexpr int kArrangeDelayMs = 400;
  // The name that "Save Window Image to File" offers.
  static constexpr char kWindowImageFileName[] = "Pelta Receiver Pro.png";

  // How often a running settings chain is checked for a thread that stopped answering.
  static constexpr int kChainCheckIntervalMs = 500;

  CWKroMainWndw(CWKroFrameCore& core, std::function<void()> shutDown);
  ~CWKroMainWndw() override;

  [[nodiscard]] CJRect GetRect() const override;
  [[nodiscard]] std::optional<CJRect> AvailableAreaFor(const CJRect& rect) const override;
  void MoveTo(const CJRect& rect) override;

  // One dispatch for every menu item and toolbar button.
  void OnCommand(int id);
  // A message or status text that a thread posted.
  void OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
  void OnStatusText(const std::string& text, int pane);

  // The image commands' file dialog; the desktop's own by default. chooser must outlive the window.
  void SetFileChooser(CJFileChooser* chooser) { chooser_ = chooser; }
  // Where the Help menu's documents are and what opens them; the program's folder and the desktop's
  // program for their type by default.
  void SetHelpDocuments(CJHelpDocuments documents) { helpDocuments_ = std::move(documents); }
  // The part of the client that the plot and results windows share, between the docked toolbar and
  // the status bar, in the coordinates of the window rectangles.
  [[nodiscard]] CJRect GetFreeArea() const;
  // What the windows in the free area show, drawn by themselves (so never another program's window
  // on top); white where no window is.
  [[nodiscard]] QImage GrabFreeArea() const;

  [[nodiscard]] QMdiArea& GetArea() const { return *area_; }
  [[nodiscard]] QToolBar& GetToolBar() const { return *toolBar_; }
  [[nodiscard]] QLabel& GetStatusPane(int pane) const { return *statusPanes_.at(static_cast<std::size_t>(pane)); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateMenus();
  void CreateToolBar();
  void CreateStatusBar();
  QAction* MakeAction(const std::string& text, int id);
  // Shows the core's state: status texts and pressed buttons.
  void ShowCoreState();
  void ShowAbout();
  void ArrangeWindows();
  void CopyWindowImage();
  void SaveWindowImage();

  CWKroFrameCore& core_;
  std::function<void()> shutDown_;
  QMdiArea* area_;
  std::unique_ptr<CJFileChooser> ownChooser_;
  CJFileChooser* chooser_;
  CJHelpDocuments helpDocuments_;
  QToolBar* toolBar_ = nullptr;
  std::array<QLabel*, 5> statusPanes_{};
  std::multimap<int, QAction*> actions_;  // by command id; a toolbar command may sit in a menu too
};
