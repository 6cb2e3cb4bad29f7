#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QPicture>

#include "core/CJRect.h"
#include "core/CJSnapshot.h"
#include "plots/CWMenuItem.h"
#include "plots/CWPlotToolView.h"

// What a window's widget shows: the core's latest frame and the state of the window as the core
// keeps it. The core is the only writer; the widget reads whenever it is told that something changed.
struct CWWindowView {
  CJSnapshot<QImage> frame;     // the client area, null before the first frame
  bool visible = false;         // the core's flag; the widget only follows it
  CJRect windowRect;            // outer rectangle in the main window's client coordinates
  std::uint64_t placement = 0;  // grows each time the core itself moves or sizes the window
  CJSnapshot<std::vector<CWMenuItem>> menu;  // the popup menu, null for a window without one
  std::vector<int> checkedCommands;          // menu commands shown checked
  CJSnapshot<CWPlotToolView> tool;           // toolbar and overlays of an x-y plot window, else null
};

// What "Copy Image" and "Copy Text" hand to the clipboard, which only the GUI thread may touch.
struct CWClipboardContent {
  CJSnapshot<QPicture> picture;  // vector form of the image (null for a text)
  QImage image;                  // bitmap form of the image (null for a text)
  std::string text;              // Unicode text (empty for an image)
};

// What a core computed for a flow of the widget that asked for it (a picture to print, the values a
// dialog shows), under the ticket the widget gave.
struct CWCoreAnswer {
  std::uint64_t ticket = 0;
  std::any value;
};

// The only road from a window core on its thread to its widget on the GUI thread. Publishing never
// waits for the GUI: the latest view replaces one the widget has not shown yet, a published image is
// never written again (frames are sealed snapshots), and the listener is told after each change.
// The listener runs on the core's thread and must only queue work for the GUI thread.
class CWWindowViewPort {
 public:
  // Core: a new frame of the client area.
  void PublishFrame(QImage frame);
  // Core: visibility and outer rectangle; placed says that the core moved or sized the window.
  void PublishState(bool visible, const CJRect& windowRect, bool placed);
  // Core: the popup menu and the commands shown checked in it.
  void PublishMenu(std::vector<CWMenuItem> menu, std::vector<int> checkedCommands);
  // Core: the toolbar and overlays of an x-y plot window.
  void PublishTool(CWPlotToolView tool);
  // Core: content for the clipboard.
  void DeliverClipboard(CWClipboardContent content);
  // Core: an answer for the widget.
  void DeliverAnswer(CWCoreAnswer answer);

  // Widget: the latest view.
  [[nodiscard]] CWWindowView Latest() const;
  // Widget: clipboard content delivered since the last call, if any.
  [[nodiscard]] std::optional<CWClipboardContent> TakeClipboard();
  // Widget: the answers delivered since the last call, in delivery order.
  [[nodiscard]] std::vector<CWCoreAnswer> TakeAnswers();
  // Widget: the function told of each change (null: nobody). Returns after a call in progress has
  // ended, so a widget that clears it may be destroyed right after.
  void SetListener(std::function<void()> listener);

 private:
  void Notify();

  mutable std::mutex lock_;
  CWWindowView view_;
  std::optional<CWClipboardContent> clipboard_;
  std::vector<CWCoreAnswer> answers_;
  std::mutex listenerLock_;
  std::function<void()> listener_;
};
