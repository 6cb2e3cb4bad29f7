#pragma once

struct CWClipboardContent;

// Puts what a window core delivered on the clipboard, on the GUI thread: an image as SVG (drawn from
// the core's picture) beside the bitmap, a text as Unicode text.
class CWClipboardWriter {
 public:
  static void Put(const CWClipboardContent& content);
};
