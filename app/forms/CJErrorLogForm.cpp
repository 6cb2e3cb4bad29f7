/*
 * Fills one list control from the end of the error log and tops it up from the older log file when
 * the current one gives too few lines. Clearing ends in the same reload.
 */
#include "app/forms/CJErrorLogForm.h"

#include <utility>

#include "app/forms/ErrorLogTail.h"
#include "core/CJError.h"
#include "core/CJErrorLog.h"
#include "core/ReportError.h"

CJErrorLogForm::CJErrorLogForm() : CJFormModel("CWKroErrorLogDlg") { State().AddList(kList, "Error log"); }

void CJErrorLogForm::LoadErrorLog() {
  const std::filesystem::path fileName = CJErrorLog::GetFileName();
  if (fileName.empty()) {
    State().SetItems(kList, {});
    return;
  }
  std::vector<std::string> lines = ReadErrorLogTail(fileName);
  // Just after the log was started anew, the lines before its first records are in the older file.
  if (!lines.empty() && lines.size() < kErrorLogListLines) {
    std::vector<std::string> older = ReadErrorLogTail(CJErrorLog::GetOlderFileName(fileName),
                                                      kErrorLogListLines - lines.size());
    // Older lines go in front, so the list keeps running from old to new.
    lines.insert(lines.begin(), older.begin(), older.end());
  }
  State().SetItems(kList, std::move(lines));
}

void CJErrorLogForm::OnClearButton() {
  // Without a log name nothing is cleared and no error is reported.
  if (!CJErrorLog::GetFileName().empty() && !CJErrorLog::Clear()) {
    ReportError(CJError(QERR_FILE_WRITE, "CWKroErrorLogDlg::OnClearButton"));
  }
  LoadErrorLog();
}
