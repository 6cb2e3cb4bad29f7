#include "core/CJStdErrPresenter.h"

#include <cstdio>

#include "core/CJError.h"
#include "core/CJPendingErrors.h"
#include "core/ReportError.h"

namespace {

// One write per report, so that reports of several threads do not interleave within a line.
void Write(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

void CJStdErrPresenter::OnErrorsPending() {
  while (const auto error = PendingErrors().TakeNext()) {
    Write("Error: " + (error->HasMessage() ? error->GetMessage() : std::string("No error information")) +
          "\nCall Stack: " + error->GetCallStack() + "\n");
  }
}

void CJStdErrPresenter::ShowMessage(const std::string& text, CJMessageKind kind, CWWindowPort*) {
  Write(std::string(CJMessage::CaptionOf(kind)) + ": " + text + "\n");
}
