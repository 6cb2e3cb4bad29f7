#include "app/forms/CJErrorLogForm.h"

#include "app/forms/ErrorLogTail.h"
#include "core/CJError.h"
#include "core/CJErrorLog.h"
#include "core/ReportError.h"

CJErrorLogForm::CJErrorLogForm() : CJFormModel("CWKroErrorLogDlg") { State().AddList(kList, "Error log"); }

void CJErrorLogForm::LoadErrorLog() {
  const std::filesystem::path fileName = CJErrorLog::GetFileName();
  State().SetItems(kList, fileName.empty() ? std::vector<std::string>{} : ReadErrorLogTail(fileName));
}

void CJErrorLogForm::OnClearButton() {
  if (!CJErrorLog::GetFileName().empty() && !CJErrorLog::Clear()) {
    ReportError(CJError(QERR_FILE_WRITE, "CWKroErrorLogDlg::OnClearButton"));
  }
  LoadErrorLog();
}
