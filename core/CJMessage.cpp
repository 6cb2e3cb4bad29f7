#include "core/CJMessage.h"

#include "core/CJErrorPresenter.h"
#include "core/ReportError.h"

void CJMessage::Show(CWWindowPort* parent) const { Show(text_, kind_, parent); }

void CJMessage::Show(const std::string& text, int kind, CWWindowPort* parent) {
  if (text.empty()) return;
  GetErrorPresenter()->ShowMessage(text, KindOf(kind), parent);
}

CJMessageKind CJMessage::KindOf(int kind) {
  switch (kind) {
    case kError: return CJMessageKind::Error;
    case kWarning: return CJMessageKind::Warning;
    default: return CJMessageKind::Information;
  }
}

const char* CJMessage::CaptionOf(CJMessageKind kind) {
  switch (kind) {
    case CJMessageKind::Error: return "Error";
    case CJMessageKind::Warning: return "Warning";
    case CJMessageKind::Information: break;
  }
  return "Information";
}
