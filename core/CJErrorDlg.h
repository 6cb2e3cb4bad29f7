#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/CJError.h"

// What the error dialog "An Error Occurred" shows and does, without the widget: its list lines and its
// three buttons "OK", "Show Details" and "Write to File". The widget shows GetLines() after each call.
class CJErrorDlg {
 public:
  static constexpr char kCaption[] = "An Error Occurred";

  // Keeps a copy of the error and lists its message.
  explicit CJErrorDlg(const CJError& error);

  // Lists the message, one line per newline-separated part, or "No error information" without one.
  void ShowMessage();
  // "Show Details": the message, then " ", "Call stack:" and one line per trail line (the trail's final
  // newline gives a last, empty line). Without a trail only the message.
  void OnCallStackButton();
  // "Write to File": writes the error record to "Error Details %d.txt" in the per-user folder, numbered
  // from 1 for the whole process and skipping names that exist, and lists the file actually written, or
  // that it could not be written.
  void OnSaveButton();

  [[nodiscard]] const std::vector<std::string>& GetLines() const { return lines_; }
  [[nodiscard]] const CJError& GetError() const { return error_; }

 private:
  void AddLines(const std::string& text);

  CJError error_;
  std::vector<std::string> lines_;
};
