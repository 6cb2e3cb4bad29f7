#pragma once

#include <QMdiSubWindow>

#include <any>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "core/CJRect.h"
#include "plots/CWImageExport.h"
#include "plots/CWWindowThread.h"

class CJFileChooser;
class CWFrameView;
class QBoxLayout;
class QMdiArea;
class QPrinter;

// Asks the user for a printer (the desktop's print dialog unless a test gives its own); null when the
// user cancelled.
using CWPrinterChooser = std::function<std::unique_ptr<QPrinter>(QWidget& parent)>;

// The thin widget of a plot or results window: a sub-window of the main window's one QMdiArea that
// shows what the window's core publishes (frame, visibility, placement) and forwards what the user
// does (moves, sizes, the close box, copy and save commands) to the core without waiting for it. The
// core owns every decision: the close box only asks it to hide, a move is kept in the parent area by
// the core. Window rectangles travel in the coordinates of the area's top-level window.
//
// A window whose command needs the GUI first (a dialog, a printer) gives the command a flow
// (SetCommandFlow); a flow that needs the core's values asks for them with AskCore and goes on when
// the answer arrives, so the GUI never waits for a core.
//
// Lives on the GUI thread; the thread object must outlive the widget.
class CWWindowWidget : public QMdiSubWindow {
 public:
  // Adds the widget, hidden, to area and shows what the core has published so far.
  CWWindowWidget(CWWindowThread& thread, QMdiArea& area);
  ~CWWindowWidget() override;

  [[nodiscard]] CWWindowThread& GetThread() const { return thread_; }
  [[nodiscard]] CWFrameView& GetFrameView() const { return *view_; }
  // "Copy Image" and "Copy Text": the core hands the content back for the clipboard.
  void CopyImage();
  void CopyText();
  // The file dialogs of the save commands: the desktop's unless a test gives its own, which must
  // outlive the widget.
  void SetFileChooser(CJFileChooser* chooser) { chooser_ = chooser; }
  void SetPrinterChooser(CWPrinterChooser chooser) { printerChooser_ = std::move(chooser); }
  // Does what choosing the popup-menu item with this id does; nothing for an id the menu lacks.
  void RunMenuItem(int id);
  // A command of the menu or a toolbar: its flow when it has one, else the core's.
  void RunCommand(int id);
  // Gives a command a flow on the GUI thread in place of the core's command (a later flow replaces
  // an earlier one).
  void SetCommandFlow(int id, std::function<void()> flow) { flows_[id] = std::move(flow); }
  // "Print Image...": a printer from the chooser, then the core's drawing printed on one page.
  void PrintImage();
  // "Save Image..." under a name the user chose in the file dialog with the chosen format; a failure
  // is reported by the core.
  void SaveImage(const std::filesystem::path& chosen, CWImageFormat format);
  // Runs ask on the core's thread and later use with its result on the GUI thread; nothing when the
  // window's thread has ended.
  template <typename T>
  void AskCore(std::function<T(CWWindowCore&)> ask, std::function<void(T)> use) {
    const std::uint64_t ticket = ++lastTicket_;
    answerUses_[ticket] = [use = std::move(use)](std::any& value) { use(std::any_cast<T>(std::move(value))); };
    CWWindowViewPort& port = thread_.GetViewPort();
    const bool posted = thread_.PostToCore([ask = std::move(ask), ticket, &port](CWWindowCore& core) {
      port.DeliverAnswer(CWCoreAnswer{ticket, std::any(ask(core))});
    });
    if (!posted) answerUses_.erase(ticket);
  }

 protected:
  // Where a derived widget adds its own parts beside the frame view (at index 0: on its left).
  [[nodiscard]] QBoxLayout& ClientLayout() const { return *clientLayout_; }
  // The file dialogs in force.
  [[nodiscard]] CJFileChooser& FileChooser() const;
  // Asks for a file name and format (the offered one first), then has the core save.
  void ChooseAndSaveImage(const std::string& defaultFileName, CWImageFormat offered = CWImageFormat::Png);
  // A printer from the chooser in force; null when the user cancelled.
  [[nodiscard]] std::unique_ptr<QPrinter> ChoosePrinter();
  // Shows the core's latest view; runs on the GUI thread. A derived widget runs it once more at the
  // end of its constructor, so that its own parts show what came before.
  void ApplyView();
  // A derived widget's parts follow the latest view.
  virtual void ShowView(const CWWindowView& /*view*/) {}

  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The core's popup menu at a point of the client area, checked as the core published it.
  void ShowPopupMenu(const QPoint& at);
  void RunAnswers();
  void ForwardPlacement();
  // The outer rectangle in the main window's client coordinates.
  [[nodiscard]] CJRect OuterRect() const;
  // Main-window client coordinates less this offset are the area's.
  [[nodiscard]] QPoint AreaOrigin() const;

  CWWindowThread& thread_;
  QMdiArea& area_;
  CWFrameView* view_;
  QBoxLayout* clientLayout_;
  std::unique_ptr<CJFileChooser> desktopChooser_;
  CJFileChooser* chooser_ = nullptr;
  CWPrinterChooser printerChooser_;
  std::map<int, std::function<void()>> flows_;
  std::uint64_t lastTicket_ = 0;
  std::map<std::uint64_t, std::function<void(std::any&)>> answerUses_;
  std::atomic<bool> viewQueued_{false};
  std::uint64_t placement_ = 0;
  bool placing_ = false;  // the core's own placement is being applied
  // Where the core last placed the window or was last told it is. Qt holds back the moves and sizes
  // of a hidden widget until it shows; those of the core's own placement then arrive late, maybe
  // after the core has placed the window anew, and must not be reported as the user's.
  CJRect knownRect_;
};
