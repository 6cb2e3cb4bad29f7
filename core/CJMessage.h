#pragma once

#include <string>

class CWWindowPort;

// How a message box looks: its caption and icon.
enum class CJMessageKind { Information, Warning, Error };

// A message box for information, warnings and errors that are not exceptions. It goes through the
// error presenter (ReportError.h), so a worker thread that shows a message never waits for the user.
class CJMessage {
 public:
  static constexpr int kInformation = 0;
  static constexpr int kWarning = 1;
  static constexpr int kError = 2;

  CJMessage() = default;
  CJMessage(std::string text, int kind) : kind_(kind), text_(std::move(text)) {}

  void SetText(std::string text) { text_ = std::move(text); }
  void SetKind(int kind) { kind_ = kind; }

  // Shows the text over the parent window (may be null); an empty text shows nothing.
  void Show(CWWindowPort* parent = nullptr) const;
  static void Show(const std::string& text, int kind, CWWindowPort* parent = nullptr);

  // 2 is an error, 1 a warning, any other number information.
  static CJMessageKind KindOf(int kind);
  // "Error", "Warning" or "Information".
  static const char* CaptionOf(CJMessageKind kind);

 private:
  int kind_ = kInformation;
  std::string text_;
};
